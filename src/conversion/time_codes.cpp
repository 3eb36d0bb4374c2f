#include "time_codes.h"

#include <cmath>

#include "decimal_number.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpaces(const char* p) {
    while (IsSpace(*p)) ++p;
    return p;
}

enum class FieldScan { Stored, Mismatch, EndOfText };

// One number: sign, digits with at most one ".", then an exponent whose
// letter is taken even when no digit follows it. "." is always the point.
FieldScan ScanNumber(const char*& p, float& field) {
    p = SkipSpaces(p);
    if (*p == '\0') return FieldScan::EndOfText;

    DecimalNumber number;
    if (*p == '+' || *p == '-') number.negative = *p++ == '-';
    while (IsDigit(*p)) number.integerDigits += *p++;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) number.fractionDigits += *p++;
    }
    if (number.integerDigits.empty() && number.fractionDigits.empty()) return FieldScan::Mismatch;

    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == '+' || *p == '-') negativeExponent = *p++ == '-';
        std::int64_t exponent = 0;
        while (IsDigit(*p)) exponent = DecimalNumber::AppendExponentDigit(exponent, *p++);
        number.exponent = negativeExponent ? -exponent : exponent;
    }
    field = ToFloat(number);
    return FieldScan::Stored;
}

constexpr const char* kTimeLinePattern = "%f:%f:%f,%f --> %f:%f:%f,%f\n";

constexpr long double kSecondsPerMillisecond = 0.001L;  // nearest extended value

}  // namespace

int ScanTimeLine(const char* text, TimeFields& fields) {
    const char* p = text;
    int stored = 0;
    for (const char* pattern = kTimeLinePattern; *pattern != '\0'; ++pattern) {
        if (pattern[0] == '%' && pattern[1] == 'f') {
            ++pattern;
            FieldScan scan = ScanNumber(p, fields[stored]);
            if (scan == FieldScan::EndOfText) return stored == 0 ? -1 : stored;
            if (scan == FieldScan::Mismatch) return stored;
            ++stored;
        } else if (IsSpace(*pattern)) {
            p = SkipSpaces(p);
        } else {
            if (*p != *pattern) return stored;
            ++p;
        }
    }
    return stored;
}

std::int32_t TruncateToFrame(long double product) {
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    if (std::isnan(product) || std::fabs(product) >= kTwoTo63) return 0;
    auto whole = static_cast<std::int64_t>(product);  // toward zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

// The order of the operations is part of the result: each one is rounded
// to the extended format on its own.
std::int32_t TimeToFrame(float hours, float minutes, float seconds, float milliseconds,
                         float rate) {
    long double a = static_cast<long double>(hours) * 60.0L;
    a = a * 60.0L;
    long double b = static_cast<long double>(minutes) * 60.0L;
    long double t = a + b;
    t = t + static_cast<long double>(seconds);
    long double c = kSecondsPerMillisecond * static_cast<long double>(milliseconds);
    t = t + c;
    t = t * static_cast<long double>(rate);
    return TruncateToFrame(t);
}

std::int32_t SecondsToFrame(std::int32_t seconds, float rate) {
    return TruncateToFrame(static_cast<long double>(seconds) * static_cast<long double>(rate));
}
