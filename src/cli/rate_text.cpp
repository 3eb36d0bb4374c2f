#include "rate_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "decimal_number.h"

namespace {

// A float as few significant digits as snprintf gives them, correctly
// rounded: digits × 10^exponent.
struct Digits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// "%.*e" taken apart; whatever the locale puts for the point is skipped.
Digits Significant(float rate, int count) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(rate));
    Digits out;
    const char* at = text;
    if (*at == '-') {
        out.negative = true;
        ++at;
    }
    for (; *at != 'e' && *at != '\0'; ++at)
        if (*at >= '0' && *at <= '9') out.digits += *at;
    const int power = *at == 'e' ? std::atoi(at + 1) : 0;
    out.exponent = power - (static_cast<int>(out.digits.size()) - 1);
    return out;
}

bool ReadsBack(const Digits& d, float rate) {
    DecimalNumber number;
    number.negative = d.negative;
    number.integerDigits = d.digits;
    number.exponent = d.exponent;
    return ToFloat(number) == rate;
}

// The digits laid out with a point where one is needed, never an exponent.
// A whole number is written whole: of the texts as short, the exact one is
// the nearest.
std::string Fixed(const Digits& d, float rate) {
    std::string text = d.negative ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent >= 0) {
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(rate));
        return whole;
    }
    const int whole = count + d.exponent;  // digits before the point
    if (whole > 0) return text + d.digits.substr(0, whole) + "." + d.digits.substr(whole);
    return text + "0." + std::string(static_cast<std::size_t>(-whole), '0') + d.digits;
}

}  // namespace

// Of the texts with the fewest digits that read back, the nearest, as
// std::to_chars gives it: the first count of correctly rounded significant
// digits that reads back (nine always do for a float). Written out here for
// the C++ libraries whose to_chars knows no floating point (WebAssembly's).
std::string ShortestRateText(float rate) {
    if (std::isnan(rate)) return std::signbit(rate) ? "-nan" : "nan";
    if (std::isinf(rate)) return rate < 0 ? "-inf" : "inf";
    for (int count = 1;; ++count) {
        const Digits d = Significant(rate, count);
        if (count >= 9 || ReadsBack(d, rate)) return Fixed(d, rate);
    }
}
