// The whole-number and floating-point text conversions over any text.
// EConvertError is their documented answer to bad text; anything else that
// leaves them is a finding.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ascii_digit.h"
#include "exception.h"
#include "fuzz_check.h"
#include "number_text.h"

namespace {

bool IsHexDigit(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

bool AllOf(std::string_view text, bool (*test)(char)) {
    for (char c : text) {
        if (!test(c)) return false;
    }
    return true;
}

// The value a whole-number text stands for, worked out on its own from the
// documented rules, or nothing for a text that must be refused.
std::optional<std::int32_t> ExpectedInt(std::string_view text) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.substr(0, prefix.size()) != prefix) continue;
        std::string_view hex = text.substr(prefix.size());
        if (hex.empty() || hex.size() > 8 || !AllOf(hex, IsHexDigit)) return std::nullopt;
        return static_cast<std::int32_t>(std::strtoul(std::string(hex).c_str(), nullptr, 16));
    }
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    if (text.empty() || !AllOf(text, IsDigit)) return std::nullopt;
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.size() > 10) return std::nullopt;
    std::int64_t value = text.empty() ? 0 : std::stoll(std::string(text));
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void CheckInt(const std::string& text) {
    std::optional<std::int32_t> expected = ExpectedInt(text);
    try {
        std::int32_t value = StrToInt(text);
        FUZZ_CHECK(expected && *expected == value);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.Message() == "'" + text + "' is not a valid integer value");
        FUZZ_CHECK(!expected);
    }
}

// The same for a floating-point text: spaces, sign, digits, separator,
// digits, exponent digits taken while below 500, spaces; the value through the C library's
// extended conversion, then to double, then to single; out of range refused.
std::optional<float> ExpectedFloat(std::string_view text, char separator) {
    std::size_t i = 0;
    auto skip = [&](bool (*test)(char)) {
        std::size_t from = i;
        while (i < text.size() && test(text[i])) ++i;
        return text.substr(from, i - from);
    };
    auto isSpace = [](char c) { return c == ' '; };
    auto isSign = [](char c) { return c == '+' || c == '-'; };
    skip(isSpace);
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && isSign(text[i])) ++i;
    std::string_view whole = skip(IsDigit);
    bool point = i < text.size() && text[i] == separator;
    std::string_view fraction;
    if (point) {
        ++i;
        fraction = skip(IsDigit);
    }
    if (whole.empty() && !point) return std::nullopt;
    std::string exponent = "0";
    if (i < text.size() && (text[i] | 0x20) == 'e') {
        ++i;
        bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && isSign(text[i])) ++i;
        std::string_view digits = skip(IsDigit);
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
        // Each digit is taken only while the exponent before it is below 500.
        if (digits.size() > 4 || (digits.size() == 4 && digits.substr(0, 3) >= "500")) return std::nullopt;
        if (!digits.empty()) exponent = (negativeExponent ? "-" : "") + std::string(digits);
    }
    skip(isSpace);
    if (i != text.size()) return std::nullopt;

    std::string plain = std::string(negative ? "-" : "") + "0" + std::string(whole) + "." +
                        std::string(fraction) + "0e" + exponent;
    long double extended = std::strtold(plain.c_str(), nullptr);
    float value = static_cast<float>(static_cast<double>(extended));
    if (std::isinf(value)) return std::nullopt;
    return value;
}

void CheckFloat(const std::string& text, char separator) {
    std::optional<float> expected = ExpectedFloat(text, separator);
    try {
        float value = StrToFloat(text, separator);
        FUZZ_CHECK(expected && std::memcmp(&*expected, &value, sizeof value) == 0);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.Message() == "'" + text + "' is not a valid floating point value");
        FUZZ_CHECK(!expected);
    }
}

void CheckRate(const std::string& text, char separator) {
    try {
        FUZZ_CHECK(std::isfinite(RateTextToFloat(text, separator)));
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.Message() == "'" + text + "' is not a valid floating point value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckInt(text);
    for (char separator : {'.', ','}) {
        CheckFloat(text, separator);
        CheckRate(text, separator);
    }
    return 0;
}
