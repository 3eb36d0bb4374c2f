#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "exception.h"

namespace {

std::optional<std::int32_t> IntOf(const std::string& text) {
    try {
        return StrToInt(text);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
        return std::nullopt;
    }
}

TEST(StrToInt, AcceptsWholeNumbersOnly) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},          {"600", 600},         {"  42", 42},          {"+7", 7},
        {"-5", -5},        {"007", 7},           {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},        {"$1F", 31},           {"x10", 16},
        {"X10", 16},       {"0x7fffffff", 2147483647},                  {"0XFFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},          {"  $a", 10},
        {"2147483648", std::nullopt},            {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},  {"$123456789", std::nullopt},
        {"", std::nullopt},  {" ", std::nullopt},  {"+", std::nullopt},   {"-", std::nullopt},
        {"42 ", std::nullopt}, {"\t42", std::nullopt}, {"4 2", std::nullopt}, {"1.5", std::nullopt},
        {"1e3", std::nullopt}, {"-$1", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt},
        {"$G", std::nullopt}, {"+ 1", std::nullopt}, {"10s", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IntOf(c.text), c.value) << '"' << c.text << '"';
}

std::optional<float> FloatOf(const std::string& text, char separator) {
    try {
        return StrToFloat(text, separator);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
        return std::nullopt;
    }
}

TEST(StrToFloat, FollowsTheSeparator) {
    const std::optional<float> bad;
    const struct {
        const char* text;
        char separator;
        std::optional<float> value;
    } cases[] = {
        {"25", '.', 25.0f},        {"30 ", '.', 30.0f},       {" 25 ", '.', 25.0f},
        {"23.976", '.', 23.976f},  {"23,976", ',', 23.976f},  {"29,97", ',', 29.97f},
        {"23,976", '.', bad},      {"23.976", ',', bad},      {".", '.', 0.0f},
        {",", ',', 0.0f},          {"-.5", '.', -0.5f},       {"+5.", '.', 5.0f},
        {"1e2", '.', 100.0f},      {"1E+2", '.', 100.0f},     {"25e-1", '.', 2.5f},
        {"25e", '.', 25.0f},       {"25e+", '.', 25.0f},      {"1e499", '.', bad},  // too large for single
        {"1e5000", '.', bad},      {"1e0000000000001", '.', 10.0f},  // leading zeros keep it below 500
        {"0e500", '.', 0.0f},      {"1e-500", '.', 0.0f},     {"0e4997", '.', 0.0f},  // 499, then one more digit
        {"1e-4997", '.', 0.0f},    {"1e4997", '.', bad},      {"0e5000", '.', bad},   // a digit after 500
        {"0e-00049900", '.', bad}, {"0e-00004990", '.', 0.0f},
        {"1e-499", '.', 0.0f},     {"1e-45", '.', 1e-45f},    {"3.4e38", '.', 3.4e38f},
        {"1e39", '.', bad},        {"3.5e38", '.', bad},      {"-1e39", '.', bad},
        {"", '.', bad},            {" ", '.', bad},           {"25x", '.', bad},
        {"2 5", '.', bad},         {"1,000.5", '.', bad},     {"\t25", '.', bad},
        {"+-1", '.', bad},         {"- 1", '.', bad},         {"e5", '.', bad},
        {"inf", '.', bad},         {"nan", '.', bad},         {"0x10", '.', bad},
        {"1.2.3", '.', bad},       {"25 x", '.', bad},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatOf(c.text, c.separator), c.value) << '"' << c.text << "\" with '" << c.separator << "'";
    }
}

TEST(StrToFloat, RoundsThroughDoubleToSingle) {
    // The rates of the rate box reach the run as these exact single values.
    EXPECT_EQ(static_cast<double>(StrToFloat("23.976", '.')), 23.9759998321533203125);
    EXPECT_EQ(static_cast<double>(StrToFloat("29.97", '.')), 29.9699993133544921875);
    // Either side of the edge where single precision rounds to infinity.
    EXPECT_EQ(StrToFloat("3.40282356e38", '.'), std::numeric_limits<float>::max());
    EXPECT_THROW(StrToFloat("3.40282357e38", '.'), EConvertError);
    EXPECT_TRUE(std::signbit(StrToFloat("-0", '.')));
}

TEST(RateTextToFloat, ListedRatesReadUnderAnySeparator) {
    const struct {
        const char* item;
        float value;
    } items[] = {{"23,976", 23.976f}, {"24", 24.0f}, {"25", 25.0f}, {"29,97", 29.97f}, {"30 ", 30.0f}};
    for (char separator : {'.', ','}) {
        for (const auto& item : items) EXPECT_EQ(RateTextToFloat(item.item, separator), item.value) << item.item;
        // Typed text still follows the separator.
        EXPECT_THROW(RateTextToFloat(separator == '.' ? "23,97" : "23.97", separator), EConvertError);
        EXPECT_THROW(RateTextToFloat("23,976 ", '.'), EConvertError);
    }
}

}  // namespace
