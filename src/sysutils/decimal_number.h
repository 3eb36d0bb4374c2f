// A decimal number taken apart by a scanner, and its nearest binary value.
// The scanners of the program check the syntax of their own texts; this is
// where the digits become a float, the same way for all (and, through the
// extended format, a double: extended_decimal.h).
#pragma once

#include <cstdint>
#include <string_view>

struct DecimalNumber {
    bool negative = false;
    std::string_view integerDigits;   // digits before the decimal point, in the scanned text
    std::string_view fractionDigits;  // digits after it
    std::int64_t exponent = 0;   // power of ten, saturated far beyond any range

    // Adds one exponent digit, saturating instead of overflowing.
    static std::int64_t AppendExponentDigit(std::int64_t exponent, char digit);
};

// Rounded to nearest, ties to even, directly to the target format;
// ±infinity beyond its range, ±0 below it.
float ToFloat(const DecimalNumber& number);
