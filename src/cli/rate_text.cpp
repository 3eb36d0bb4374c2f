#include "rate_text.h"

#include <charconv>

std::string ShortestRateText(float rate) {
    // The longest fixed text of a float: a sign, 39 digits before the point,
    // the point and the 149 digits that the smallest subnormal needs.
    char text[200];
    auto [end, error] = std::to_chars(text, text + sizeof text, rate, std::chars_format::fixed);
    if (error != std::errc()) return {};
    return std::string(text, end);
}
