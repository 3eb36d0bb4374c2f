#include "video_rate.h"

#include <cmath>

std::optional<float> RateOfFraction(int numerator, int denominator) {
    if (denominator == 0) return std::nullopt;
    float rate = static_cast<float>(static_cast<double>(numerator) / denominator);
    if (!std::isfinite(rate) || rate <= 0) return std::nullopt;
    return rate;
}
