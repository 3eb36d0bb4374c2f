// Text-to-number conversions with the exact rules the program's fields use.
// Both raise EConvertError with the user-facing message on bad text.
#pragma once

#include <cstdint>
#include <string>

// Whole numbers: leading spaces, optional sign, decimal digits within the
// signed 32-bit range; or "$", "x", "X", "0x", "0X" and at most 8 hex digits
// taken as a 32-bit pattern. Nothing may follow the last digit.
// Message: "'%s' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

// Floating point text with `decimalSeparator` as the only decimal point:
// spaces, sign, digits, separator, digits, exponent below 500, spaces.
// The value is formed in extended precision, then rounded to double and to
// single precision. A value beyond the single-precision range is rejected.
// Message: "'%s' is not a valid floating point value".
float StrToFloat(const std::string& text, char decimalSeparator);

// The frame-rate field: the five rates the rate box offers always read as
// their value, whatever the separator; any other text goes to StrToFloat.
float RateTextToFloat(const std::string& text, char decimalSeparator);
