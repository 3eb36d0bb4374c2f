#include "rate_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <random>

#include "bit_cast.h"

namespace {

TEST(ShortestRateText, TheRatesOfCommonVideos) {
    const struct {
        float rate;
        const char* text;
    } cases[] = {
        {25.0f, "25"},
        {23.976f, "23.976"},
        {29.97f, "29.97"},
        {static_cast<float>(24000.0 / 1001.0), "23.976025"},
        {static_cast<float>(30000.0 / 1001.0), "29.97003"},
        {static_cast<float>(60000.0 / 1001.0), "59.94006"},
        {50.0f, "50"},
        {0.5f, "0.5"},
        {0.0f, "0"},
        {-25.0f, "-25"},
        {1e10f, "10000000000"},  // fixed, never "1e+10"
    };
    for (const auto& c : cases) EXPECT_EQ(ShortestRateText(c.rate), c.text) << c.text;
}

// Every text reads back to the float it came from, also at the ends of the range.
TEST(ShortestRateText, ReadsBackToTheSameFloat) {
    const float rates[] = {23.976f, 24000.0f / 1001.0f, 1.0f / 3.0f, 119.88012f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
    for (float rate : rates) {
        std::string text = ShortestRateText(rate);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), rate) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
    }
}

#if defined(__cpp_lib_to_chars)
// Written out by hand, the text is std::to_chars's own: for floats of every
// size, bits drawn at random, and for rates as they come.
TEST(ShortestRateText, IsWhatToCharsWrites) {
    std::mt19937 random(37);
    std::uniform_real_distribution<float> rates(0.0f, 1000.0f);
    const auto expectSame = [](float value) {
        char text[200];
        auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
        ASSERT_EQ(error, std::errc());
        ASSERT_EQ(ShortestRateText(value), std::string(text, end)) << std::string(text, end);
    };
    for (int i = 0; i < 100000; ++i) {
        const auto any = BitCast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(any)) expectSame(any);
        expectSame(rates(random));
    }
    for (float edge : {0.0f, -0.0f, 1.0f, 1000.0f, std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()})
        expectSame(edge);
}
#endif

}  // namespace
