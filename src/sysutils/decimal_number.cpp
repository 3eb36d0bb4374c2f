#include "decimal_number.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kExponentLimit = 1'000'000'000'000;

// "0.DIGITS" with leading and trailing zeros gone, and the power of ten
// that goes with it; empty digits mean zero.
struct Normalized {
    std::string digits;
    std::int64_t exponent = 0;
};

Normalized Normalize(const DecimalNumber& n) {
    std::string all = std::string(n.integerDigits) + std::string(n.fractionDigits);
    std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return {};
    std::size_t last = all.find_last_not_of('0');
    Normalized out;
    out.digits = all.substr(first, last - first + 1);
    // value = 0.ALL × 10^(integer digits + exponent); dropping leading zeros
    // moves the point right by `first` places.
    out.exponent = n.exponent + static_cast<std::int64_t>(n.integerDigits.size()) -
                   static_cast<std::int64_t>(first);
    return out;
}

// Whole numbers of up to 18 digits, which is what time codes and rates are:
// the integer converts to the target format rounded to nearest, as the
// general path would.
bool IsSmallWholeNumber(const DecimalNumber& n) {
    return n.exponent == 0 && n.integerDigits.size() <= 18 &&
           n.fractionDigits.find_first_not_of('0') == std::string_view::npos;
}

// A text of digits, point and exponent to the nearest float, ±0 and ±∞
// beyond the range.
float Nearest(const std::string& text) {
#if defined(__cpp_lib_to_chars)
    float value;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves the value alone on range errors.
    if (result.ec == std::errc::result_out_of_range)
        value = text.find("e-") == std::string::npos ? std::numeric_limits<float>::infinity() : 0.0f;
    return value;
#else
    // A C++ library without from_chars for floating point (WebAssembly's):
    // its C library's strtof rounds correctly as well, and only ever meets
    // the "C" locale's point there.
    return std::strtof(text.c_str(), nullptr);
#endif
}

template <typename T>
T Convert(const DecimalNumber& n, std::int64_t maxExponent, std::int64_t minExponent) {
    T magnitude;
    if (IsSmallWholeNumber(n)) {
        std::int64_t whole = 0;
        for (char digit : n.integerDigits) whole = whole * 10 + (digit - '0');
        magnitude = static_cast<T>(whole);
        return n.negative ? -magnitude : magnitude;
    }
    Normalized norm = Normalize(n);
    if (norm.digits.empty() || norm.exponent < minExponent) {
        magnitude = 0;
    } else if (norm.exponent > maxExponent) {
        magnitude = std::numeric_limits<T>::infinity();
    } else {
        magnitude = Nearest("0." + norm.digits + "e" + std::to_string(norm.exponent));
    }
    return n.negative ? -magnitude : magnitude;
}

}  // namespace

std::int64_t DecimalNumber::AppendExponentDigit(std::int64_t exponent, char digit) {
    if (exponent >= kExponentLimit) return kExponentLimit;
    return exponent * 10 + (digit - '0');
}

// The limits are well outside each format's range, so everything between is
// left to the correctly rounding from_chars.
float ToFloat(const DecimalNumber& number) { return Convert<float>(number, 60, -60); }
