// How lumetta-convert reads records: by content by default, by position
// with --strict, and what it tells about a file on the way, or with --check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/memory_io.h"
#include "run_converter.h"
#include "testing/test_support.h"

namespace {

// Two blank lines, a label line, '.' before the milliseconds, a blank line
// holding a space, a record without a counter and one without a time line.
const std::string kOddFile =
    "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n"
    "2\nSubtitles\n00:00:03.000 --> 00:00:04,000\nB\n \n"
    "00:00:05,000 --> 00:00:06,000\nC\n\n\n"
    "9\nno time line\n\n"
    "10\n00:00:07,000 --> 00:00:08,000\nD\n";
const std::string kOddFileSub = "{25}{50}A\r\n{75}{100}B\r\n{125}{150}C\r\n{175}{200}D\r\n";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(LumettaConvertReading, ByContentUnlessStrict) {
    TempDir dir;
    const std::string in = dir.File("odd.srt");
    WriteBytes(in, kOddFile);
    Finished run = RunConverter(Quoted(in));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadBytes(dir.File("odd.sub")), kOddFileSub);
    const std::string slip =
        "lumetta-convert: " + in + ":8: time with '.', ';' or ':' before the milliseconds, read as ','\n";
    // The warnings in the order of their lines, the slip's with the others.
    const std::string warnings = "lumetta-convert: " + in + ":7: line before the time line skipped: Subtitles\n" +
                                 slip + "lumetta-convert: " + in + ":15: no time line for this subtitle; skipped\n";
    EXPECT_EQ(run.err, warnings);

    // -v: each repair once, at its first line, with how many times.
    run = RunConverter("-v " + Quoted(in));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, warnings + in + ":5: two blank lines between subtitles (2 times)\n" +
                       in + ":10: blank line holding spaces or tabs\n" +
                       in + ":11: subtitle without a counter line\n" +
                       in + ": 25 fps -> " + dir.File("odd.sub") + "\n");

    // --strict: the bytes of the reading by position, one warning, status 0.
    RecordingHost host;
    const std::string byPosition = RunInMemory(kOddFile, 25, host).first;
    run = RunConverter("--strict " + Quoted(in));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadBytes(dir.File("odd.sub")), byPosition);
    EXPECT_EQ(run.err, "lumetta-convert: " + in +
                           ":5: the reading by position gets out of step here: subtitle 2, two blank lines, the "
                           "second taken as a counter line; without --strict it is read by content\n");
    // A well-formed file draws no warning.
    WriteBytes(in, "1\n00:00:01,000 --> 00:00:02,000\nA\n");
    EXPECT_EQ(RunConverter("--strict " + Quoted(in)).err, "");
}

// Many warnings: every one is printed, in the order of their lines, the
// slips' among them.
TEST(LumettaConvertReading, ManyWarningsAllInTheOrderOfTheirLines) {
    TempDir dir;
    const std::string in = dir.File("many.srt");
    std::string srt = "1\n00:00:01.000 --> 00:00:02,000\nA\n\n";
    for (int i = 0; i < 5000; ++i) srt += "2\n00:00:0x,000 --> 00:00:05,000\nX\n\n";  // each skipped
    srt += "3\n00:00:03,000 --> 00:00:04,000\nB\n00:00:0x,000 --> 00:00:05,000\n";
    WriteBytes(in, srt);
    const Finished run = RunConverter(Quoted(in));
    EXPECT_EQ(run.status, 0);
    std::vector<std::int64_t> lines;
    for (std::size_t at = 0; (at = run.err.find(in + ":", at)) != std::string::npos; at += in.size())
        lines.push_back(std::stoll(run.err.substr(at + in.size() + 1)));
    ASSERT_EQ(lines.size(), 5002u) << run.err.substr(0, 500);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(lines.front(), 2);  // the slip, at its first line
    EXPECT_EQ(lines.back(), 20008);  // a time line that does not read, kept in the text
}

TEST(LumettaConvertReading, InputWithoutSubtitleLeavesNothing) {
    TempDir dir;
    WriteBytes(dir.File("notes.srt"), "shopping list\nmilk\n");
    Finished run = RunConverter(Quoted(dir.File("notes.srt")));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lumetta-convert: " + dir.File("notes.srt") + ":1: no time line for this subtitle; skipped\n"
                       "lumetta-convert: " + dir.File("notes.srt") + ": no subtitle found\n");
    EXPECT_FALSE(FileExists(dir.File("notes.sub")));
    // Nor does an empty input, or one of a mark alone: an output there is kept.
    for (const std::string empty : {"", "\xEF\xBB\xBF", "\xFF\xFE"}) {
        WriteBytes(dir.File("empty.srt"), empty);
        WriteBytes(dir.File("empty.sub"), "kept");
        run = RunConverter(Quoted(dir.File("empty.srt")));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "lumetta-convert: " + dir.File("empty.srt") + ": no subtitle found\n");
        EXPECT_EQ(ReadBytes(dir.File("empty.sub")), "kept");
    }
    // By position, as ever, an empty output and status 0.
    EXPECT_EQ(RunConverter("--strict " + Quoted(dir.File("notes.srt"))).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("notes.sub")), "");
}

TEST(LumettaConvertReading, CheckTellsEveryPlace) {
    TempDir dir;
    const std::string odd = dir.File("odd.srt");
    const std::string good = dir.File("good.srt");
    const std::string utf16 = dir.File("utf16.srt");
    WriteBytes(odd, kOddFile);
    WriteBytes(good, "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n");
    WriteBytes(utf16, std::string("\xFF\xFE" "1\0\n\0" "0\0:\0" "0\0:\0" "1\0 \0-\0-\0>\0 \0" "0\0:\0" "0\0:\0" "2\0\n\0"
                                  "A\0\n\0", 42));
    // --check writes to standard output, here to the captured stream.
    Finished run = RunConverter("--check " + Quoted(good) + " >&2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    run = RunConverter("--check " + Quoted(good) + " " + Quoted(odd) + " " + Quoted(utf16) + " >&2");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, odd + ":5: two blank lines between subtitles\n" +
                       odd + ":7: line before the time line skipped: Subtitles\n" +
                       odd + ":8: time with '.', ';' or ':' before the milliseconds, read as ','\n" +
                       odd + ":10: blank line holding spaces or tabs\n" +
                       odd + ":11: subtitle without a counter line\n" +
                       odd + ":14: two blank lines between subtitles\n" +
                       odd + ":15: no time line for this subtitle; skipped\n" +
                       utf16 + ":1: UTF-16 (little-endian) text\n" +
                       utf16 + ":2: time with fields of other widths than HH:MM:SS,mmm, read as the numbers they write\n" +
                       utf16 + ":2: time without milliseconds, read as 0 milliseconds\n");
    EXPECT_FALSE(FileExists(dir.File("odd.sub")));
    EXPECT_FALSE(FileExists(dir.File("good.sub")));

    // With --strict, also where the reading by position goes wrong.
    run = RunConverter("--check --strict " + Quoted(utf16) + " >&2");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, utf16 + ":1: UTF-16 (little-endian) text\n" +
                       utf16 + ":2: time with fields of other widths than HH:MM:SS,mmm, read as the numbers they write\n" +
                       utf16 + ":2: time without milliseconds, read as 0 milliseconds\n" +
                       utf16 + ":2: the reading by position gets out of step here: subtitle 1, the time line "
                               "does not read\n");
}

// A file that writes all its time lines with one slip gets one warning
// for them, at the first, with how many lines had it.
TEST(LumettaConvertReading, EachKindOfSlipWarnedOnce) {
    TempDir dir;
    const std::string in = dir.File("arrows.srt");
    std::string srt, sub;
    for (int i = 1; i <= 692; ++i) {
        // Appended piece by piece: g++ 12 warns falsely of `"{" + std::string`
        // (GCC bug 105651).
        const std::string n = std::to_string(i), second = std::to_string(i % 10);
        srt.append(n).append("\n00:00:0").append(second).append(",000 - > 00:00:0").append(second);
        srt.append(",500\nLine ").append(n).append("\n\n");
        sub.append("{").append(std::to_string(i % 10 * 25)).append("}{").append(std::to_string(i % 10 * 25 + 12));
        sub.append("}Line ").append(n).append("\r\n");
    }
    WriteBytes(in, srt);
    Finished run = RunConverter(Quoted(in));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(ReadBytes(dir.File("arrows.sub")) == sub);
    EXPECT_EQ(run.err, "lumetta-convert: " + in + ":2: time line with an arrow other than ' --> ', read as one (692 lines)\n");
}

// --check fails wherever a conversion fails, tells a place in the
// decoding at its own line, and names odd times without failing for them.
TEST(LumettaConvertReading, CheckFailsAsAConversionDoesAndRemarksOddTimes) {
    TempDir dir;
    const std::string longLine = dir.File("long.srt");
    WriteBytes(longLine, "1\n00:00:01,000 --> 00:00:02,000\n" + std::string((16 << 20) + 1, 'a') + "\n");
    Finished run = RunConverter("--check " + Quoted(longLine) + " >&2");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lumetta-convert: " + longLine +
                           ": Error reading the input file! (a line of more than 16 MiB: not a subtitle file)\n");

    const std::string odd = dir.File("odd.srt");
    WriteBytes(odd, "1\n00:00:05,000 --> 00:00:04,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n"
                    "3\n00:00:75,000 --> 00:01:16,000\nC\n");
    run = RunConverter("--check " + Quoted(odd) + " >&2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, odd + ":2: warning: subtitle ends before it starts\n" +
                       odd + ":6: warning: subtitle starts before the one before it\n" +
                       odd + ":10: warning: minutes or seconds over 59\n");

    // A lone surrogate in the third line of a UTF-16 file.
    const std::string utf16 = dir.File("utf16.srt");
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("1\n00:00:01,000 --> 00:00:02,000\nA?\n")) {
        if (c == '?') {
            bytes += std::string("\x00\xD8", 2);
        } else {
            bytes += c;
            bytes += '\0';
        }
    }
    WriteBytes(utf16, bytes);
    run = RunConverter("--check " + Quoted(utf16) + " >&2");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, utf16 + ":1: UTF-16 (little-endian) text\n" + utf16 +
                           ":3: bytes that do not decode, written as U+FFFD\n");
}

}  // namespace
