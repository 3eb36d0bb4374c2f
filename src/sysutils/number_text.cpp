#include "number_text.h"

#include <cmath>

#include "ascii_digit.h"
#include "decimal_number.h"
#include "extended_decimal.h"
#include "exception.h"
#include "listed_rates.h"

namespace {

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void InvalidInteger(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void InvalidFloat(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

std::size_t SkipSpaces(const std::string& text, std::size_t i) {
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// Length of the hex prefix at `i` ("$", "x", "X", "0x", "0X"), 0 if none.
std::size_t HexPrefixLength(const std::string& text, std::size_t i) {
    if (i >= text.size()) return 0;
    char c = text[i];
    if (c == '$' || c == 'x' || c == 'X') return 1;
    if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return 2;
    return 0;
}

// The exponent at `i` ("e" or "E", a sign, digits), 0 when there is none;
// `i` moves past it. Digits are taken while the exponent read so far is
// below 500: so "1e4997" reads (and then overflows), "1e50000" does not.
std::int64_t ReadExponent(const std::string& text, std::size_t& i) {
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return 0;
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t exponent = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (exponent >= 500) InvalidFloat(text);
        exponent = exponent * 10 + (text[i++] - '0');
    }
    return negative ? -exponent : exponent;
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    std::size_t i = SkipSpaces(text, 0);

    if (std::size_t prefix = HexPrefixLength(text, i)) {
        i += prefix;
        std::size_t digits = text.size() - i;
        if (digits == 0 || digits > 8) InvalidInteger(text);
        std::uint32_t pattern = 0;
        for (; i < text.size(); ++i) {
            int v = HexValue(text[i]);
            if (v < 0) InvalidInteger(text);
            pattern = pattern * 16 + static_cast<std::uint32_t>(v);
        }
        return static_cast<std::int32_t>(pattern);
    }

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size()) InvalidInteger(text);
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) InvalidInteger(text);
        value = value * 10 + (text[i] - '0');
        if (value > limit) InvalidInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

float StrToFloat(const std::string& text, char decimalSeparator) {
    DecimalNumber number;
    std::size_t i = SkipSpaces(text, 0);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';

    const std::string_view all(text);
    bool sawMantissa = false;
    std::size_t digitsStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    number.integerDigits = all.substr(digitsStart, i - digitsStart);
    sawMantissa = i > digitsStart;
    if (i < text.size() && text[i] == decimalSeparator) {
        ++i;
        sawMantissa = true;  // a lone separator reads as 0
        digitsStart = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        number.fractionDigits = all.substr(digitsStart, i - digitsStart);
    }
    if (!sawMantissa) InvalidFloat(text);

    number.exponent = ReadExponent(text, i);

    i = SkipSpaces(text, i);
    if (i != text.size()) InvalidFloat(text);

    // Extended first, then double, then single, each rounded to nearest.
    // A value beyond the single range is refused rather than made infinite.
    float narrowed = static_cast<float>(ToDoubleThroughExtended(number));
    if (std::isinf(narrowed)) InvalidFloat(text);
    return narrowed;
}

float RateTextToFloat(const std::string& text, char decimalSeparator) {
    for (const TListedRate& rate : kListedRates) {
        if (text == rate.Item) return StrToFloat(std::string(rate.Value), '.');
    }
    return StrToFloat(text, decimalSeparator);
}
