#include "video_rate.h"

#include <cmath>

#include "rate_text.h"

std::optional<float> RateOfFraction(int numerator, int denominator) {
    if (denominator == 0) return std::nullopt;
    float rate = static_cast<float>(static_cast<double>(numerator) / denominator);
    if (!std::isfinite(rate) || rate <= 0) return std::nullopt;
    return rate;
}

void CheckPlausibleRate(const VideoRate& rate, const std::string& path) {
    if (rate.rate >= 1 && rate.rate <= kHighestRate) return;
    const std::string fraction = std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
    throw VideoRateError(path, "gives " + fraction +
                                   " frames per second, not a plausible rate (1 to " +
                                   ShortestRateText(kHighestRate) + "); give the rate with -r");
}
