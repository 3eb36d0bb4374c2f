#include "duration_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace {

TEST(DurationMilliseconds, TheFormsUsersType) {
    const struct {
        const char* text;
        std::int64_t milliseconds;
    } cases[] = {
        // Plain seconds, signed, with a fraction.
        {"90", 90000},
        {"0", 0},
        {"2.5", 2500},
        {"-2.5", -2500},
        {"+2.5", 2500},
        {".5", 500},
        {"2.", 2000},
        {"0.001", 1},
        {"1.2340000", 1234},  // zeros past the milliseconds change nothing
        {"007", 7000},
        // Units, largest first, each once.
        {"90s", 90000},
        {"-1500ms", -1500},
        {"45m", 2700000},
        {"1m", 60000},
        {"1h30m", 5400000},
        {"1h30m15s", 5415000},
        {"2s500ms", 2500},
        {"1h5ms", 3600005},
        {"1.5h", 5400000},
        {"0.5m", 30000},
        {"+1m30s", 90000},
        {"-1h", -3600000},
        // Clocks: m:s, h:m:s, an .srt time.
        {"45:00", 2700000},
        {"90:00", 5400000},
        {"1:30:00", 5400000},
        {"0:59", 59000},
        {"00:00:01,200", 1200},
        {"+00:00:01,200", 1200},
        {"00:00:01.200", 1200},
        {"-00:00:01,200", -1200},
        {"1:00.5", 60500},
        {"100:00:00", 360000000},
        // The ends of the range.
        {"9223372036854775807ms", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775807ms", -std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        const auto value = DurationMilliseconds(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.milliseconds) << c.text;
    }
}

TEST(DurationMilliseconds, NonsenseGivesNoValue) {
    const char* const texts[] = {
        "", "-", "+", ".", "s", "ms", "h", "abc", " 90", "90 ", "1 h",
        "--5", "+-5", "-+5", "5-", "1e3", "0x10", "$10", "2,5",
        "1.5ms", "0.0001", "1.0005",                   // not whole milliseconds
        "30m1h", "1h1h", "1s1m", "1ms1s", "1h30", "1h.", "1.5.5", "1hm", "1H", "1sec", "1min",
        "1:5", "1:60", "1:5:00", "1:30:60", "1:00:00:00", ":30", "1:", "1::00", "1:00.", "1:00,",
        "1:00s", "1h:00", "1:30:00,5x", "00:00:01,200 --> 00:00:02,000",
        "9223372036854775808ms", "9223372036854775807s", "99999999999999999999",
        "2562047788015216h", "153722867280912931m",
    };
    // Only the lengths of time that are finer than a millisecond are told
    // apart, however they are written; a text that does not read is not one.
    const char* const finer[] = {"1.5ms", "0.0001", "1.0005", "45m0.0001s", "00:00:01,2345",
                                 "0.00000000001h", "1.0000000001"};
    for (const char* text : texts) {
        bool told = false;
        EXPECT_FALSE(DurationMilliseconds(text, &told).has_value()) << "'" << text << "'";
        EXPECT_EQ(told, std::find(std::begin(finer), std::end(finer), std::string(text)) != std::end(finer))
            << "'" << text << "'";
    }
    for (const char* text : finer) {
        bool told = false;
        EXPECT_FALSE(DurationMilliseconds(text, &told).has_value()) << text;
        EXPECT_TRUE(told) << text;
    }
    for (const char* text : {"1.5msx", "1.00001:00", "9223372036854775807.5s"}) {
        bool told = true;
        EXPECT_FALSE(DurationMilliseconds(text, &told).has_value()) << text;
        EXPECT_FALSE(told) << text;
    }
}

}  // namespace
