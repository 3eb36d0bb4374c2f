#include "srt/time_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

struct ScanCase {
    const char* text;
    int stored;
    TimeFields expected;
};

constexpr float K = -7;  // the value every field holds before the scan

TimeFields Untouched() {
    TimeFields fields;
    fields.fill(K);
    return fields;
}

TEST(ScanTimeLine, Rules) {
    const ScanCase cases[] = {
        {"00:01:02,500 --> 00:01:05,250\n", 8, {0, 1, 2, 500, 0, 1, 5, 250}},
        {"00:01:02,500 --> 00:01:05,250", 8, {0, 1, 2, 500, 0, 1, 5, 250}},
        {"0:1:2,5-->0:1:3,5", 8, {0, 1, 2, 5, 0, 1, 3, 5}},      // free digits, no blanks
        {"  1 : 2:3,4 --> 5:6:7,8", 1, {1, K, K, K, K, K, K, K}},  // a blank before ":" stops
        {" 1:2:3,4   -->   5:6:7,8 X1:0 Y2:9", 8, {1, 2, 3, 4, 5, 6, 7, 8}},  // tail ignored
        {"00:00:02.500 --> 00:00:03,000", 3, {0, 0, 2.5f, K, K, K, K, K}},   // "." is the point
        {"2\n", 1, {2, K, K, K, K, K, K, K}},                      // a counter line
        {"\n", -1, {K, K, K, K, K, K, K, K}},                      // ended before a number
        {"", -1, {K, K, K, K, K, K, K, K}},
        {"Hello", 0, {K, K, K, K, K, K, K, K}},
        {"1:2:3,4 -> 5:6:7,8", 4, {1, 2, 3, 4, K, K, K, K}},
        {"1:2:3,4 --> 5:6", 6, {1, 2, 3, 4, 5, 6, K, K}},
        {"+1:-2:.5,5.\t-->\t1e2:1E-1:1e,2", 8, {1, -2, 0.5f, 5, 100, 0.1f, 1, 2}},  // "1e," takes the e
        {"1e+:2:3,4 --> 5:6:7,8", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {".:1", 0, {K, K, K, K, K, K, K, K}},                      // a point alone is no number
        {"1..5:2", 1, {1, K, K, K, K, K, K, K}},
        {"inf:nan:0x10,1", 0, {K, K, K, K, K, K, K, K}},           // no words, no hex
        {"1,5:2", 1, {1, K, K, K, K, K, K, K}},                    // "," ends a number
        {"1:2:3,4 --> 5:6:7,8\0 9", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"1:2\0:3,4", 2, {1, 2, K, K, K, K, K, K}},                // NUL ends the text
        {"16777217:0.1:1e-50,1e39", 4, {16777216, 0.1f, 0, INFINITY, K, K, K, K}},
        // Near misses of the usual shape: the last number goes on, or the blanks differ.
        {"00:01:02,500 --> 00:01:05,2500", 8, {0, 1, 2, 500, 0, 1, 5, 2500}},
        {"00:01:02,500 --> 00:01:05,250.5", 8, {0, 1, 2, 500, 0, 1, 5, 250.5f}},
        {"00:01:02,500 --> 00:01:05,250e1", 8, {0, 1, 2, 500, 0, 1, 5, 2500}},
        {"00:01:02,500 --> 00:01:05,250E", 8, {0, 1, 2, 500, 0, 1, 5, 250}},
        {"00:01:02,500 --> 00:01:05,250 X1:0", 8, {0, 1, 2, 500, 0, 1, 5, 250}},
        {"00:01:02,500-->00:01:05,250", 8, {0, 1, 2, 500, 0, 1, 5, 250}},
        {"00:01:02,500\t-->  00:01:05,250", 8, {0, 1, 2, 500, 0, 1, 5, 250}},
        {"00:01:02,500 --> 00:01:05,1234567891", 8, {0, 1, 2, 500, 0, 1, 5, 1234567891.0f}},
        {"00:01:02,500 --> 00:01:05", 7, {0, 1, 2, 500, 0, 1, 5, K}},
        {"00:01:02,500 --> 00:01:0x,250", 7, {0, 1, 2, 500, 0, 1, 0, K}},
    };
    for (const auto& c : cases) {
        TimeFields fields = Untouched();
        EXPECT_EQ(ScanTimeLine(c.text, fields), c.stored) << '"' << c.text << '"';
        EXPECT_EQ(fields, c.expected) << '"' << c.text << '"';
    }
}

TEST(ScanTimeLine, LongAndAbsurdNumbers) {
    TimeFields fields{};
    std::string manyZeros = "0." + std::string(100000, '0') + "1e100001:2";
    EXPECT_EQ(ScanTimeLine(manyZeros.c_str(), fields), 2);
    EXPECT_EQ(fields[0], 1.0f);

    std::string hugeExponent = "1e99999999999999999999999:-0:-1e-99999999999999999999";
    EXPECT_EQ(ScanTimeLine(hugeExponent.c_str(), fields), 3);
    EXPECT_EQ(fields[0], INFINITY);
    EXPECT_TRUE(fields[1] == 0 && std::signbit(fields[1]));
    EXPECT_TRUE(fields[2] == 0 && std::signbit(fields[2]));
}

// The run scans time lines where they stand in the input, without a NUL
// after them: nothing past the line's end may count. The usual shape is
// read in place; anything else goes to the scan of a copy.
TEST(ScanTimeLine, LineInPlaceReadsNothingPastIt) {
    const struct {
        std::string bytes;
        std::size_t length;  // of the line within the bytes
        bool usual;
    } cases[] = {
        {"00:01:02,500 --> 00:01:05,2509", 29, true},
        {"00:01:02,500 --> 00:01:05,250\n9", 30, true},
        {"100:01:02,500 --> 100:01:05,259", 30, false},  // cut in the milliseconds
        {"1234:01:02,500 --> 1234:01:05,2509", 33, true},
        {"7:00:00,000 --> 7:00:01,0005", 27, true},
        {"9:59:59,999 --> 10:00:00,000\n", 29, false},  // hours of two widths
        {"12345:00:00,000 --> 12345:00:01,000", 35, false},
        {"1:2:3,4-->5:6:7,8", 17, false},
        {"1:2:3,4 --> 5:6:7,", 17, false},
        {"1:2:3,4 --> 5:6:7,8", 12, false},
        {std::string("00:01:02,500 --> 00:01:05,2\0" "50", 30), 30, false},
        {std::string("00:01:02\0,500 --> 00:01:05,250", 30), 30, false},
        {"00:01:02,500 --> 00:01:05,250.5", 31, false},
        {"00:01:02,500 --> 00:01:05,250 X", 31, true},
        {"-1:2:3,4 --> 5:6:7,8", 20, false},
        {"", 0, false},
    };
    for (const auto& c : cases) {
        const std::string_view line = std::string_view(c.bytes).substr(0, c.length);
        const std::string copy(line);
        TimeFields expected = Untouched();
        ScanTimeLine(copy.c_str(), expected);

        TimeLineFields fields(Untouched());
        fields.Read(line);
        EXPECT_EQ(fields.LastReadAsUsual(), c.usual) << testing::PrintToString(c.bytes);
        EXPECT_EQ(fields.Fields(), expected) << testing::PrintToString(c.bytes);
        // The run's one call: the same reading, and the frames of those fields.
        TimeLineFields framed(Untouched());
        std::int32_t start = -7, end = -7;
        framed.ReadFrames(line, WholeTimeRate(25.0f), start, end);
        EXPECT_EQ(framed.LastReadAsUsual(), c.usual) << testing::PrintToString(c.bytes);
        EXPECT_EQ(start, TimeToFrame(expected[0], expected[1], expected[2], expected[3], 25.0f));
        EXPECT_EQ(end, TimeToFrame(expected[4], expected[5], expected[6], expected[7], 25.0f));

        WholeTimeFields whole;
        whole.fill(7);
        EXPECT_EQ(ReadUsualTimeLine(line, whole), c.usual) << testing::PrintToString(c.bytes);
        if (!c.usual) {
            EXPECT_EQ(whole, (WholeTimeFields{7, 7, 7, 7, 7, 7, 7, 7})) << testing::PrintToString(c.bytes);
        }
    }
}

// The fields a line does not reach keep the last line's, whichever reader
// took that one.
TEST(TimeLineFields, CarryOverFromEitherReader) {
    TimeLineFields fields(Untouched());
    fields.Read("01:02:03,004 --> 05:06:07,008");
    EXPECT_TRUE(fields.LastReadAsUsual());
    EXPECT_EQ(fields.Whole(), (WholeTimeFields{1, 2, 3, 4, 5, 6, 7, 8}));
    fields.Read("9:10");
    EXPECT_FALSE(fields.LastReadAsUsual());
    EXPECT_EQ(fields.Fields(), (TimeFields{9, 10, 3, 4, 5, 6, 7, 8}));
    fields.Read("11 x");
    EXPECT_FALSE(fields.LastReadAsUsual());
    EXPECT_EQ(fields.Fields(), (TimeFields{11, 10, 3, 4, 5, 6, 7, 8}));
    fields.Read("2:00:00,000 --> 3:00:00,500");
    EXPECT_TRUE(fields.LastReadAsUsual());
    EXPECT_EQ(fields.Fields(), (TimeFields{2, 0, 0, 0, 3, 0, 0, 500}));
    fields.Read("");  // nothing stored
    EXPECT_FALSE(fields.LastReadAsUsual());
    EXPECT_EQ(fields.Fields(), (TimeFields{2, 0, 0, 0, 3, 0, 0, 500}));
}

// A usual time line of `hourDigits` hour digits at both ends, random digits
// (nines often, for the largest fields) and, in every other line, up to two
// characters changed, so that every position is tried with a digit, the
// right character and a wrong one.
std::string SomeShapeLine(std::mt19937& random, int hourDigits) {
    std::string line;
    for (int end = 0; end < 2; ++end) {
        line += std::string(hourDigits, 'd') + ":dd:dd,ddd";
        if (end == 0) line += " --> ";
    }
    for (char& c : line)
        if (c == 'd') c = static_cast<char>(random() % 4 == 0 ? '9' : '0' + random() % 10);
    for (int changes = random() % 2 ? random() % 3 : 0; changes > 0; --changes)
        line[random() % line.size()] = "0189:,-> .xe\n"[random() % 13];
    if (random() % 4 == 0) line += "0189.xe "[random() % 8];  // a follower
    return line;
}

// The in-place reader takes lines of every width it knows, and gives for
// each line it takes what the general scan gives; it leaves every other
// line untouched. Its sixteen-byte match takes the lines the portable one
// takes.
TEST(ReadUsualTimeLine, AgreesWithTheScanForEveryHourWidth) {
    std::mt19937 random(31);
    int taken[6] = {};
    for (int round = 0; round < 20000; ++round) {
        for (int hourDigits = 1; hourDigits <= 5; ++hourDigits) {
            const std::string line = SomeShapeLine(random, hourDigits);
            TimeFields expected = Untouched();
            const int stored = ScanTimeLine(line.c_str(), expected);
            WholeTimeFields wholePortably{};
            const bool takenPortably = ReadUsualTimeLinePortably(line, wholePortably);
            WholeTimeFields whole{};
            ASSERT_EQ(ReadUsualTimeLine(line, whole), takenPortably) << line;
            ASSERT_EQ(whole, wholePortably) << line;
            TimeLineFields fields(Untouched());
            fields.Read(line);
            ASSERT_EQ(fields.LastReadAsUsual(), takenPortably) << line;
            ASSERT_EQ(fields.Fields(), expected) << line;
            if (takenPortably) {
                ++taken[hourDigits];
                ASSERT_EQ(stored, 8) << line;
                // The whole fields are the ones the frames take from the floats.
                WholeTimeFields fromFloats{};
                ASSERT_TRUE(AsWholeTimeFields(expected, fromFloats)) << line;
                ASSERT_EQ(whole, fromFloats) << line;
            }
        }
    }
    for (int hourDigits = 1; hourDigits <= 4; ++hourDigits) EXPECT_GT(taken[hourDigits], 5000) << hourDigits;
    EXPECT_EQ(taken[5], 0);
}

// Every digit in every place of the usual line, the fields as the sixteen
// bytes at a time read them against the reading digit by digit and the scan:
// line k holds digit (k + place) % 10 at each place, k from 0 to 9.
TEST(ReadUsualTimeLine, EveryDigitInEveryPlace) {
    for (int k = 0; k < 10; ++k) {
        std::string line = "dd:dd:dd,ddd --> dd:dd:dd,ddd";
        int place = 0;
        for (char& c : line)
            if (c == 'd') c = static_cast<char>('0' + (k + place++) % 10);
        for (const std::string& withEnd : {line, line + "\r", line + " x"}) {
            WholeTimeFields whole{}, wholePortably{};
            ASSERT_TRUE(ReadUsualTimeLine(withEnd, whole)) << withEnd;
            ASSERT_TRUE(ReadUsualTimeLinePortably(withEnd, wholePortably)) << withEnd;
            EXPECT_EQ(whole, wholePortably) << withEnd;
            TimeFields expected = Untouched();
            ASSERT_EQ(ScanTimeLine(withEnd.c_str(), expected), 8) << withEnd;
            WholeTimeFields fromScan{};
            ASSERT_TRUE(AsWholeTimeFields(expected, fromScan)) << withEnd;
            EXPECT_EQ(whole, fromScan) << withEnd;
        }
    }
}

}  // namespace
