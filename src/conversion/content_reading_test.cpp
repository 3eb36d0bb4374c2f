// The reading by content over the layouts found in real files, each cause
// as a small record of its own, with what it gives and what is told.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memory_io.h"
#include "reading_notes.h"
#include "srt_line_kinds.h"
#include "test_support.h"

namespace {

class RecordingNotes : public ReadingNotes {
public:
    void Note(ReadingNote note, std::int64_t line, std::string_view detail) override {
        told += std::to_string(line) + ": " + DescribeNote(note, detail) + "\n";
    }
    std::string told;
};

struct ContentRun {
    RunEnd end;
    std::string sub;
    std::string told;
};

ContentRun ReadByContent(const std::string& srt, float rate = 25, std::size_t piece = SIZE_MAX) {
    RecordingHost host;
    RecordingNotes notes;
    RunOptions options;
    options.reading = RecordReading::ByContent;
    options.notes = &notes;
    MemoryRun run = RunInMemory(srt, rate, host, options, piece);
    return {run.end, run.first, notes.told};
}

const std::string kRecord2 = "2\n00:00:03,000 --> 00:00:04,000\nB\n";

TEST(ReadingByContent, CausesOfRealFilesReadRight) {
    const struct {
        const char* what;
        std::string srt;
        std::string sub;
        std::string told;
    } cases[] = {
        {"the usual layout", "1\n00:00:01,000 --> 00:00:02,000\nA\nA2\n\n" + kRecord2,
         "{25}{50}A|A2\r\n{75}{100}B\r\n", ""},
        {"two blank lines between records", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n" + kRecord2,
         "{25}{50}A\r\n{75}{100}B\r\n", "5: two blank lines between subtitles\n"},
        {"three blank lines and one before the first",
         "\n1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n\n" + kRecord2, "{25}{50}A\r\n{75}{100}B\r\n",
         "1: blank lines before the first subtitle\n6: two blank lines between subtitles\n"},
        {"a blank line holding spaces and a tab", "1\n00:00:01,000 --> 00:00:02,000\nA\n \t\n" + kRecord2,
         "{25}{50}A\r\n{75}{100}B\r\n", "4: blank line holding spaces or tabs\n"},
        {"a blank line holding a no-break space",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\xC2\xA0\n" + kRecord2, "{25}{50}A\r\n{75}{100}B\r\n",
         "4: blank line holding spaces or tabs\n"},
        {"no blank line between records",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n" + kRecord2 + "3\n00:00:05,000 --> 00:00:06,000\nC\n",
         "{25}{50}A\r\n{75}{100}B\r\n{125}{150}C\r\n",
         "4: no blank line before this subtitle\n7: no blank line before this subtitle\n"},
        {"no counter lines", "00:00:01,000 --> 00:00:02,000\nA\n\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A\r\n{75}{100}B\r\n",
         "1: subtitle without a counter line\n4: subtitle without a counter line\n"},
        {"no counter lines and no blank lines",
         "00:00:01,000 --> 00:00:02,000\nA\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A\r\n{75}{100}B\r\n",
         "1: subtitle without a counter line\n3: subtitle without a counter line\n"
         "3: no blank line before this subtitle\n"},
        {"a label line between counter and time line",
         "1\nSubtitles\n00:00:01,000 --> 00:00:02,000\nA\n\n" + kRecord2, "{25}{50}A\r\n{75}{100}B\r\n",
         "2: line before the time line skipped: Subtitles\n"},
        {"a label line after a blank line",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\nPart two\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A\r\n{75}{100}B\r\n", "6: line before the time line skipped: Part two\n"},
        {"a blank line inside a text", "1\n00:00:01,000 --> 00:00:02,000\nA\n\nstill A\n\n" + kRecord2,
         "{25}{50}A||still A\r\n{75}{100}B\r\n", "4: blank line inside a subtitle's text\n"},
        {"a digit line inside a text", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n1984\nyes\n\n" + kRecord2,
         "{25}{50}A||1984|yes\r\n{75}{100}B\r\n", "4: blank line inside a subtitle's text\n"},
        {"a record without a time line",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n7\nlost\nlost too\n\n" + kRecord2,
         "{25}{50}A\r\n{75}{100}B\r\n",
         "5: two blank lines between subtitles\n6: no time line for this subtitle; skipped\n"},
        {"a time line that does not read",
         "1\n00:00:01,000 -> 00:00:02,000\nA\n\n" + kRecord2, "{75}{100}B\r\n",
         "2: time line does not read; subtitle skipped\n"},
        {"'.' before the milliseconds", "1\n00:00:01.000 --> 00:00:02.500\nA\n\n" + kRecord2,
         "{25}{62}A\r\n{75}{100}B\r\n",
         "2: time line not of the shape HH:MM:SS,mmm --> HH:MM:SS,mmm\n"},
        {"':' before the milliseconds and two digits", "1\n00:00:01:04 --> 00:00:02,08\nA\n",
         "{25}{50}A\r\n", "2: time line not of the shape HH:MM:SS,mmm --> HH:MM:SS,mmm\n"},
        {"no milliseconds", "1\n00:01:39 --> 00:01:41,040\nA\n", "{2475}{2526}A\r\n",
         "2: time line not of the shape HH:MM:SS,mmm --> HH:MM:SS,mmm\n"},
        {"screen positions after the end time",
         "1\n00:00:01,000 --> 00:00:02,000 X1:100 X2:200\nA\n", "{25}{50}A\r\n", ""},
        {"blank lines before and after a text",
         "1\n00:00:01,000 --> 00:00:02,000\n\nA\n\n\n\n" + kRecord2, "{25}{50}A\r\n{75}{100}B\r\n",
         "3: blank line between a time line and its text\n6: two blank lines between subtitles\n"},
        {"a record without text", "1\n00:00:01,000 --> 00:00:02,000\n\n" + kRecord2,
         "{25}{50}\r\n{75}{100}B\r\n",
         "3: blank line between a time line and its text\n2: subtitle without text\n"},
        {"a last record without text", "1\n00:00:01,000 --> 00:00:02,000\n", "{25}{50}\r\n",
         "2: subtitle without text\n"},
        {"Ctrl-Z ends the input", "1\n00:00:01,000 --> 00:00:02,000\nA\x1a" "B\n\n" + kRecord2,
         "{25}{50}A\r\n", ""},
        {"NUL ends a line's text", std::string("1\n0:0:1,0 --> 0:0:2,0\nA\0B\n\0C\nD\n", 31), "{25}{50}A||D\r\n",
         "2: time line not of the shape HH:MM:SS,mmm --> HH:MM:SS,mmm\n"},
        {"CR LF line ends", "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nB",
         "{25}{50}A\r\n{75}{100}B\r\n", ""},
        {"an empty input", "", "", ""},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{7}}) {
            ContentRun run = ReadByContent(c.srt, 25, piece);
            EXPECT_EQ(run.end, RunEnd::Converted) << c.what;
            EXPECT_EQ(run.sub, c.sub) << c.what << ", pieces of " << piece;
            EXPECT_EQ(run.told, c.told) << c.what;
        }
    }
}

// The code points of a UTF-8 text (of one- and two-byte sequences) as
// units of `width` bytes in one byte order, after a mark when asked.
std::string Encoded(const std::string& utf8, int width, bool little, bool mark) {
    std::vector<std::uint32_t> points;
    if (mark) points.push_back(0xFEFF);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            points.push_back(c);
        } else {
            points.push_back((c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu));
            ++i;
        }
    }
    std::string bytes;
    for (std::uint32_t point : points) {
        for (int b = 0; b < width; ++b) {
            int shift = little ? 8 * b : 8 * (width - 1 - b);
            bytes += static_cast<char>(point >> shift & 0xFF);
        }
    }
    return bytes;
}

TEST(ReadingByContent, DecodesUnicodeAndCrLineEnds) {
    const std::string srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nCaf\xC3\xA9\r\n\r\n" + kRecord2;
    const std::string sub = "{25}{50}Caf\xC3\xA9\r\n{75}{100}B\r\n";
    const struct {
        const char* what;
        std::string bytes;
        std::string told;
    } cases[] = {
        {"UTF-16 LE with mark", Encoded(srt, 2, true, true), "1: UTF-16 (little-endian) text\n"},
        {"UTF-16 BE with mark", Encoded(srt, 2, false, true), "1: UTF-16 (big-endian) text\n"},
        {"UTF-16 LE without mark", Encoded(srt, 2, true, false), "1: UTF-16 (little-endian) text\n"},
        {"UTF-16 BE without mark", Encoded(srt, 2, false, false), "1: UTF-16 (big-endian) text\n"},
        {"UTF-32 LE with mark", Encoded(srt, 4, true, true), "1: UTF-32 (little-endian) text\n"},
        {"UTF-32 BE with mark", Encoded(srt, 4, false, true), "1: UTF-32 (big-endian) text\n"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + srt, ""},
        {"CR-only line ends", "1\r00:00:01,000 --> 00:00:02,000\rCaf\xC3\xA9\r\r2\r00:00:03,000 --> 00:00:04,000\rB\r",
         "1: lines end in CR alone\n"},
        {"CR-only line ends with one CR LF among them",
         "1\r00:00:01,000 --> 00:00:02,000\r\nCaf\xC3\xA9\r\r2\r00:00:03,000 --> 00:00:04,000\rB\r",
         "1: lines end in CR alone\n"},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {SIZE_MAX, std::size_t{3}}) {
            ContentRun run = ReadByContent(c.bytes, 25, piece);
            EXPECT_EQ(run.end, RunEnd::Converted) << c.what;
            EXPECT_EQ(run.sub, sub) << c.what;
            EXPECT_EQ(run.told, c.told) << c.what;
        }
    }
    // UTF-32 without a mark is not looked for: read as bytes, it holds no
    // subtitle, which fails the run rather than writing a wrong one.
    for (bool little : {true, false})
        EXPECT_EQ(ReadByContent(Encoded(srt, 4, little, false)).end, RunEnd::NoSubtitle) << little;
    // The reading by position keeps every byte as it is.
    RecordingHost host;
    EXPECT_EQ(RunInMemory("\xEF\xBB\xBF" + srt, 25, host).first, sub);
    EXPECT_EQ(RunInMemory(Encoded(srt, 2, true, true), 25, host).first.substr(0, 8), "{0}{0}||");
}

TEST(ReadingByContent, InputWithoutSubtitleFails) {
    for (const std::string srt : {"\n", "hello\nworld\n", "1\n2\n3\n", " \n\n"}) {
        ContentRun run = ReadByContent(srt);
        EXPECT_EQ(run.end, RunEnd::NoSubtitle) << srt;
    }
}

// A usual time line gets the very frames the reading by position gives it,
// also at the rates where the extended arithmetic decides.
TEST(ReadingByContent, TimeLinesGiveTheFramesOfThePositionReading) {
    const char* const lines[] = {"00:00:00,200 --> 00:00:02,120", "01:00:00,000 --> 00:10:00,000",
                                 "0:0:1,5 --> 0:0:2,5", "  00:01:02,500 --> 00:01:05,250",
                                 "99999:59:59,999 --> 1:2:3,4"};
    for (const char* line : lines) {
        for (float rate : {23.976f, 25.0f, 29.97f, 30.0f}) {
            std::string srt = std::string("1\n") + line + "\nA\n";
            RecordingHost host;
            MemoryRun byPosition = RunInMemory(srt, rate, host);
            EXPECT_EQ(ReadByContent(srt, rate).sub, byPosition.first) << line << " at " << rate;
        }
    }
}

TEST(SrtLineKinds, BlankCounterAndTimeLines) {
    EXPECT_TRUE(IsBlankLine(""));
    EXPECT_TRUE(IsBlankLine(" \t\xC2\xA0 "));
    EXPECT_FALSE(IsBlankLine("\xC2"));
    EXPECT_FALSE(IsBlankLine(" x"));
    EXPECT_TRUE(IsCounterLine("12"));
    EXPECT_TRUE(IsCounterLine(" 12\t"));
    EXPECT_FALSE(IsCounterLine("1 2"));
    EXPECT_FALSE(IsCounterLine(""));

    const struct {
        const char* line;
        TimeShape shape;
        WholeTimeFields whole;
    } cases[] = {
        {"00:01:02,500 --> 00:01:05,250", TimeShape::Usual, {0, 1, 2, 500, 0, 1, 5, 250}},
        {"00:01:02.5 --> 00:01:05:25", TimeShape::Other, {0, 1, 2, 5, 0, 1, 5, 25}},
        {"00:01:02,08 --> 00:01:05", TimeShape::Other, {0, 1, 2, 8, 0, 1, 5, 0}},
        {"\t1:2:3-->4:5:6 and more", TimeShape::Other, {1, 2, 3, 0, 4, 5, 6, 0}},
        {"00:01:02,5000 --> 00:01:05,250", TimeShape::None, {}},
        {"00:01:02,500 --> 00:01:05,250.5", TimeShape::None, {}},
        {"00:01:02,500 -> 00:01:05,250", TimeShape::None, {}},
        {"00:01 --> 00:02", TimeShape::None, {}},
        {"-1:01:02,500 --> 00:01:05,250", TimeShape::None, {}},
    };
    for (const auto& c : cases) {
        WholeTimeFields whole{};
        EXPECT_EQ(ReadTimeLineByContent(c.line, whole), c.shape) << c.line;
        if (c.shape != TimeShape::None) {
            EXPECT_EQ(whole, c.whole) << c.line;
        }
    }
}

}  // namespace
