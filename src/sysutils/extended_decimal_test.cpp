#include "extended_decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "number_text.h"

namespace {

// 1 + 2^-24 + 2^-53 + 2^-70, written out: rounded to 64 bits it loses the
// 2^-70 and lies on the tie between two doubles, whose even one then rounds
// to 1.0f; rounded to binary128 first (Arm, WebAssembly) it keeps it and
// ends at 1.0000001f. The window's arithmetic gives 1.
constexpr const char* kAboveTwoTies =
    "1.0000000596046448864137744954629083427022351315827108919620513916015625";

TEST(ToDoubleThroughExtended, RoundsTo64BitsFirstOnEveryProcessor) {
    EXPECT_EQ(StrToFloat(kAboveTwoTies, '.'), 1.0f);
    // Without the 2^-70 the ties go the same way; with 2^-60 instead the
    // 64-bit value lies above the tie of the doubles and rounds up.
    EXPECT_EQ(StrToFloat("1.00000005960464488641292746251565404236316680908203125", '.'), 1.0f);
    EXPECT_EQ(StrToFloat("1.000000059604644887280289200504057589569129049777984619140625", '.'), 1.00000012f);
}

TEST(ToDoubleThroughExtended, EdgesOfTheRanges) {
    EXPECT_EQ(StrToFloat("0", '.'), 0.0f);
    EXPECT_TRUE(std::signbit(StrToFloat("-0.000", '.')));
    EXPECT_EQ(StrToFloat("1e-50", '.'), 0.0f);
    EXPECT_EQ(StrToFloat("1.4e-45", '.'), std::ldexp(1.0f, -149));
    EXPECT_EQ(StrToFloat("123456789012345678901234567890", '.'), 123456789012345678901234567890.0f);
    EXPECT_EQ(StrToFloat("0.1", '.'), 0.1f);
}

#if LDBL_MANT_DIG == 64
// On x86, where long double is the extended format itself, the integers
// give what the hardware gives: glibc's strtold rounds to 64 bits once, the
// store to double once more. Random texts, and texts a hair beside the ties
// between two doubles, where binary128 would go the other way.
TEST(ToDoubleThroughExtended, IsWhatTheX87Gives) {
    std::mt19937_64 random(37);
    const auto expectSame = [](const std::string& text) {
        const double hardware = static_cast<double>(std::strtold(text.c_str(), nullptr));
        const float narrowed = static_cast<float>(hardware);
        if (std::isinf(narrowed)) return;
        ASSERT_EQ(StrToFloat(text, '.'), narrowed) << text;
    };
    char text[96];
    for (int i = 0; i < 5000; ++i) {
        // A random double's tie with its successor, printed to 40 digits,
        // then nudged in the 25th digit (by about 2^-80 of it: between what
        // 64 bits and 113 bits tell apart) and in the last one.
        const double d = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 110);
        const long double tie = (static_cast<long double>(d) + std::nextafter(d, INFINITY)) / 2;
        std::snprintf(text, sizeof text, "%.40Le", tie);
        expectSame(text);
        for (std::size_t at : {std::size_t{26}, std::string(text).find('e') - 1}) {
            for (char digit : {'0', '9'}) {
                std::string nudged = text;
                nudged[at] = digit;
                expectSame(nudged);
            }
        }
        // Any digits at all.
        std::snprintf(text, sizeof text, "%llu.%llue%d", static_cast<unsigned long long>(random() % 100000),
                      static_cast<unsigned long long>(random()), static_cast<int>(random() % 80) - 40);
        expectSame(text);
    }
}
#endif

}  // namespace
