// What a line is by its content (srt_line_kinds.h): blank and counter lines,
// and the time line with the slips it names.
#include "srt/srt_line_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

TEST(SrtLineKinds, BlankAndCounterLines) {
    EXPECT_TRUE(IsBlankLine(""));
    EXPECT_TRUE(IsBlankLine(" \t\xC2\xA0 "));
    EXPECT_FALSE(IsBlankLine("\xC2"));
    EXPECT_FALSE(IsBlankLine(" x"));
    EXPECT_TRUE(IsCounterLine("12"));
    EXPECT_TRUE(IsCounterLine(" 12\t"));
    EXPECT_FALSE(IsCounterLine("1 2"));
    EXPECT_FALSE(IsCounterLine(""));

    EXPECT_TRUE(IsBlankLine("\xA0 \xA0"));  // the 8-bit no-break space
    EXPECT_EQ(CounterValue(" 1984 "), 1984u);
    EXPECT_EQ(CounterValue("99999999999999999999999"), UINT64_MAX);
}

// A counter of up to 16 bytes is looked at a word at a time: every byte
// value at every place of such a line is told as a scan byte by byte tells it.
TEST(SrtLineKinds, ShortCounterLinesByteByByte) {
    auto byScan = [](std::string_view line) {
        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t digits = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
        if (i == digits) return false;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        return i == line.size();
    };
    for (std::size_t size = 1; size <= 17; ++size) {
        for (std::size_t at = 0; at < size; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string line = std::string("98765432109876543").substr(0, size);
                line[at] = static_cast<char>(byte);
                EXPECT_EQ(IsCounterLine(line), byScan(line)) << size << " " << at << " " << byte;
            }
        }
    }
}

// The time line by content: every shape that surely means two times, and
// the slips named; a line shaped like one whose times do not read is
// Unreadable, never text.
TEST(SrtLineKinds, TimeLines) {
    constexpr std::uint8_t kStart = SubtitleTimes::kStartNegative, kEnd = SubtitleTimes::kEndNegative;
    const struct {
        const char* line;
        TimeShape shape;
        WholeTimeFields whole;
        std::uint8_t negative;
        unsigned slips;
    } cases[] = {
        {"00:01:02,500 --> 00:01:05,250", TimeShape::Usual, {0, 1, 2, 500, 0, 1, 5, 250}, 0, 0},
        {"  00:01:02,500\t-->  00:01:05,250  X1:100", TimeShape::Other, {0, 1, 2, 500, 0, 1, 5, 250}, 0, 0},
        {"12345:01:02,500 --> 12345:01:05,250", TimeShape::Other, {12345, 1, 2, 500, 12345, 1, 5, 250}, 0, 0},
        {"00:01:02.5 --> 00:01:05:25", TimeShape::Other, {0, 1, 2, 5, 0, 1, 5, 25}, 0,
         kSeparatorSlip | kWidthSlip},
        {"00:01:02;500 --> 00:01:05,250", TimeShape::Other, {0, 1, 2, 500, 0, 1, 5, 250}, 0, kSeparatorSlip},
        {"00:00:01:500 --> 00:00:02:000", TimeShape::Other, {0, 0, 1, 500, 0, 0, 2, 0}, 0, kSeparatorSlip},
        {"00:01:02,08 --> 00:01:05", TimeShape::Other, {0, 1, 2, 8, 0, 1, 5, 0}, 0,
         kWidthSlip | kNoMillisecondsSlip},
        {"00:01:02,4560 --> 00:01:05,1239", TimeShape::Other, {0, 1, 2, 456, 0, 1, 5, 123}, 0, kWidthSlip},
        {"00:010:5,000 --> 00:00:013,567", TimeShape::Other, {0, 10, 5, 0, 0, 0, 13, 567}, 0, kWidthSlip},
        {"00:01,234 --> 01:02,000", TimeShape::Other, {0, 0, 1, 234, 0, 1, 2, 0}, 0, kNoHoursSlip},
        {"\t1:2:3-->4:5:6 and more", TimeShape::Other, {1, 2, 3, 0, 4, 5, 6, 0}, 0,
         kArrowSlip | kWidthSlip | kNoMillisecondsSlip},
        {"00:00:03,000 -> 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 - > 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 -- > 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000-->00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,5OO --> 0O:00:04,000", TimeShape::Other, {0, 0, 3, 500, 0, 0, 4, 0}, 0, kLetterOSlip},
        {"O0:00:03,500 --> 00:00:04,000", TimeShape::Other, {0, 0, 3, 500, 0, 0, 4, 0}, 0, kLetterOSlip},
        {"-00:00:01,000 --> 00:00:02,000", TimeShape::Other, {0, 0, 1, 0, 0, 0, 2, 0}, kStart, 0},
        {"-00:00:03,000 --> -00:00:01,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 1, 0}, kStart | kEnd, 0},
        // Shaped like a time line, but the times do not read.
        {"0:00:01,000 --> 00:00:02,0,0", TimeShape::Unreadable, {}, 0, 0},
        {"1:2:3:4:5 --> 00:00:02,000", TimeShape::Unreadable, {}, 0, 0},
        {"00:00:0a,000 --> 00:00:02,000", TimeShape::Unreadable, {}, 0, 0},
        {"99999999999:00:00,000 --> 00:00:02,000", TimeShape::Unreadable, {}, 0, 0},
        {"00:01:02,500 --> 00:01:05,250.5", TimeShape::Unreadable, {}, 0, 0},
        // Minutes and seconds alone, an end that takes the start's hours, blanks after separators.
        {"00:01 --> 00:02", TimeShape::Other, {0, 0, 1, 0, 0, 0, 2, 0}, 0, kNoHoursSlip | kNoMillisecondsSlip},
        {"02:03:20 --> 03:22,5", TimeShape::Other, {2, 3, 20, 0, 2, 3, 22, 5}, 0,
         kNoMillisecondsSlip | kShortEndSlip | kWidthSlip},
        {"00: 00: 01,000 -> 00: 00: 02, 500", TimeShape::Other, {0, 0, 1, 0, 0, 0, 2, 500}, 0,
         kArrowSlip | kSpaceSlip},
        // Every arrow: dashes of any kind, the head as an entity, arrow signs.
        {"00:00:03,000 \xE2\x80\x93> 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 \xE2\x80\x94\xE2\x80\x94> 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0,
         kArrowSlip},
        {"00:00:03,000 \xE2\x88\x92> 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 \xE2\x86\x92 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000\xE2\x9F\xB6" "00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 \xE2\x87\x92 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 - &gt; 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 -- & gt ; 00:00:04,000", TimeShape::Other, {0, 0, 3, 0, 0, 0, 4, 0}, 0, kArrowSlip},
        {"00:00:03,000 -&gt 00:00:04,000", TimeShape::None, {}, 0, 0},
        // Text.
        {"1,000,000 -> 2,000,000", TimeShape::None, {}, 0, 0},
        {"12.05.2023 -> 13.05.2023", TimeShape::None, {}, 0, 0},
        {"192.168.0.1 -> 10.0.0.1", TimeShape::None, {}, 0, 0},
        {"10:30 -> 11:00, then lunch", TimeShape::None, {}, 0, 0},
        {"- Oh, 1:2:3 then ->", TimeShape::None, {}, 0, 0},
        {"1:2:3,4", TimeShape::None, {}, 0, 0},
        {"", TimeShape::None, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SubtitleTimes times;
        unsigned slips = 99;
        EXPECT_EQ(ReadTimeLineByContent(c.line, times, slips), c.shape) << c.line;
        if (c.shape == TimeShape::Usual || c.shape == TimeShape::Other) {
            EXPECT_EQ(times.whole, c.whole) << c.line;
            EXPECT_EQ(times.negative, c.negative) << c.line;
            if (c.shape == TimeShape::Other) {
                EXPECT_EQ(slips, c.slips) << c.line;
            }
        }
    }
}

}  // namespace
