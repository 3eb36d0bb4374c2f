// The reading by content over the layouts found in real files, each cause
// as a small record of its own, with what it gives and what is told.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/memory_io.h"
#include "srt/reading_notes.h"
#include "testing/test_support.h"

namespace {

// What one reading by content leaves behind: how the run ended, the first output it wrote and
// every note it told, so each case can check all three at once.
struct ContentRun {
    // Compared with RunEnd::Converted for readable input and with RunEnd::NoSubtitle when nothing
    // in the input reads as a subtitle.
    RunEnd end;
    // The output as "{start}{end}text" lines, each ended by CR LF, with '|' where the source text
    // had a line break; for example, 1 s to 2 s at rate 25 gives "{25}{50}".
    std::string sub;
    // Each note as "line: message" followed by LF, kept in the order the notes were told and not
    // sorted by line: "5: …" can come before "4: …".
    std::string told;
};

// Runs the input through RunInMemory with the reading set to ByContent and a recording notes
// object attached, then copies out the end, the first output and the notes. The piece argument is
// passed straight through; the tests use SIZE_MAX by default and 1, 2, 3, 7 or 4093 to feed the
// same bytes in other sizes.
ContentRun ReadByContent(const std::string& srt, float rate = 25, std::size_t piece = SIZE_MAX) {
    RecordingHost host;
    RecordingNotes notes;
    RunOptions options;
    options.reading = RecordReading::ByContent;
    // Points at the local notes object, which lives until this function returns; the run finishes
    // inside RunInMemory, so no note arrives after notes.told is copied.
    options.notes = &notes;
    // The host records what the run does but is not checked here; only the returned run and the
    // notes are.
    MemoryRun run = RunInMemory(srt, rate, host, options, piece);
    // Copies the first output and the notes text by value, so the result stays valid after host
    // and notes are gone.
    return {run.end, run.first, notes.told};
}

// A second record from 3 s to 4 s, appended after a first record in many cases; at rate 25 it
// gives "{75}{100}B" (3 × 25 and 4 × 25).
const std::string kRecord2 = "2\n00:00:03,000 --> 00:00:04,000\nB\n";

TEST(ReadingByContent, CausesOfRealFilesReadRight) {
    // The case's name goes into every failure message, so a failing layout can be found without
    // counting entries in the table.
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
         "{25}{50}A||1984|yes\r\n{75}{100}B\r\n",
         "5: number after a blank line without a time line after it; kept in the text\n"
         "4: blank line inside a subtitle's text\n"},
        {"a number right before a time line, not above the counter before: text",
         "5\n00:00:01,000 --> 00:00:02,000\nA\n5\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A|5\r\n{75}{100}B\r\n",
         "4: number before a time line, not after a blank line nor the counter before it plus one; kept in the text\n"
         "5: subtitle without a counter line\n5: no blank line before this subtitle\n"},
        // The counter such a number is held against: the last one a time
        // line followed, short (kept in a few bytes) or long.
        {"a number held against the counter of the record before",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n9\n00:00:02,000 --> 00:00:03,000\nB\n7\n"
         "00:00:03,000 --> 00:00:04,000\nC\n",
         "{25}{50}A\r\n{50}{75}B|7\r\n{75}{100}C\r\n",
         "8: number before a time line, not after a blank line nor the counter before it plus one; kept in the text\n"
         "9: subtitle without a counter line\n9: no blank line before this subtitle\n"},
        {"a number held against a long counter of the record before",
         "5\n00:00:01,000 --> 00:00:02,000\nA\n\n12345678901234567\n00:00:02,000 --> 00:00:03,000\nB\n7\n"
         "00:00:03,000 --> 00:00:04,000\nC\n",
         "{25}{50}A\r\n{50}{75}B|7\r\n{75}{100}C\r\n",
         "8: number before a time line, not after a blank line nor the counter before it plus one; kept in the text\n"
         "9: subtitle without a counter line\n9: no blank line before this subtitle\n"},
        {"a number after a blank line that no time line follows is no counter to hold against",
         "5\n00:00:01,000 --> 00:00:02,000\nA\n\n9\nnot a time\n6\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A||9|not a time\r\n{75}{100}B\r\n",
         "5: number after a blank line without a time line after it; kept in the text\n"
         "4: blank line inside a subtitle's text\n7: no blank line before this subtitle\n"},
        {"... nor a long one",
         "5\n00:00:01,000 --> 00:00:02,000\nA\n\n12345678901234567\nnot a time\n6\n"
         "00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A||12345678901234567|not a time\r\n{75}{100}B\r\n",
         "5: number after a blank line without a time line after it; kept in the text\n"
         "4: blank line inside a subtitle's text\n7: no blank line before this subtitle\n"},
        {"a number right before a time line, the counter before plus one: a counter",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A\r\n{75}{100}B\r\n", "4: no blank line before this subtitle\n"},
        {"a number right before a time line, above the counter before but not next: a year of the text",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:02,000 --> 00:00:03,000\nB\n1984\n"
         "00:00:03,000 --> 00:00:04,000\nC\n",
         "{25}{50}A\r\n{50}{75}B|1984\r\n{75}{100}C\r\n",
         "8: number before a time line, not after a blank line nor the counter before it plus one; kept in the text\n"
         "9: subtitle without a counter line\n9: no blank line before this subtitle\n"},
        {"a file that starts again at 1 after a record without text",
         "1\n00:00:01,000 --> 00:00:02,000\n1\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}\r\n{75}{100}B\r\n", "3: no blank line before this subtitle\n2: subtitle without text\n"},
        {"a counter repeated after records without text",
         "1\n00:00:01,000 --> 00:00:02,000\n\n\n2\n00:00:02,000 --> 00:00:03,000\n\n\n2\n"
         "00:00:03,000 --> 00:00:04,000\nC\n",
         "{25}{50}\r\n{50}{75}\r\n{75}{100}C\r\n",
         "3: blank line between a time line and its text\n4: blank line between a time line and its text\n"
         "2: subtitle without text\n7: blank line between a time line and its text\n"
         "8: blank line between a time line and its text\n6: subtitle without text\n"},
        {"a label after a record without text",
         "00:00:01,000 --> 00:00:02,000\n\n2\nSubtitles\n00:00:03,000 --> 00:00:04,000\nHello\n",
         "{25}{50}\r\n{75}{100}Hello\r\n",
         "1: subtitle without a counter line\n2: blank line between a time line and its text\n"
         "4: line before the time line skipped: Subtitles\n1: subtitle without text\n"},
        {"a line shaped like a time line that does not read, inside a text: kept there",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n00:00:0x,000 --> 00:00:03,000\nA2\n\n" + kRecord2,
         "{25}{50}A|00:00:0x,000 --> 00:00:03,000|A2\r\n{75}{100}B\r\n",
         "4: time line does not read; kept in the text\n"},
        {"numbers, dates and addresses around an arrow are text",
         "1\n00:00:01,000 --> 00:00:02,000\n1,000,000 -> 2,000,000\n12.05.2023 -> 13.05.2023\n"
         "192.168.0.1 -> 10.0.0.1\n\n" + kRecord2,
         "{25}{50}1,000,000 -> 2,000,000|12.05.2023 -> 13.05.2023|192.168.0.1 -> 10.0.0.1\r\n{75}{100}B\r\n", ""},
        {"two files joined, each with its byte-order mark",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\xEF\xBB\xBF" "1\n00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A\r\n{75}{100}B\r\n",
         "4: byte-order mark at the start of a line, dropped\n4: no blank line before this subtitle\n"},
        {"arrows that autocorrect writes, spaces in times, the arrow's head as an entity",
         "1\n00:00:01,000 \xE2\x80\x93> 00:00:02,000\nA\n\n2\n00:00:03,000 \xE2\x86\x92 00:00:04,000\nB\n\n"
         "3\n00: 00: 05,000 -> 00: 00: 06, 000\nC\n\n4\n00:00:07,000 - &gt; 00:00:08,000\nD\n\n"
         "5\n00:00:09,000 - & gt; 00:00:10,000\nE\n",
         "{25}{50}A\r\n{75}{100}B\r\n{125}{150}C\r\n{175}{200}D\r\n{225}{250}E\r\n",
         "2: time line with an arrow other than ' --> ', read as one\n"
         "6: time line with an arrow other than ' --> ', read as one\n"
         "10: time line with an arrow other than ' --> ', read as one\n"
         "10: time with spaces after its separators, read without them\n"
         "14: time line with an arrow other than ' --> ', read as one\n"
         "18: time line with an arrow other than ' --> ', read as one\n"},
        {"a subtitle that ends on the frame it starts", "1\n00:10:00,000 --> 00:10:00,040\nA\n",
         "{15000}{15000}A\r\n",
         "2: subtitle ends on or before the frame it starts ({15000}{15000}), shown for no frame; written as it is\n"},
        {"a subtitle that ends before it starts", "1\n00:00:05,000 --> 00:00:04,000\nA\n", "{125}{100}A\r\n",
         "2: warning: subtitle ends before it starts\n"
         "2: subtitle ends on or before the frame it starts ({125}{100}), shown for no frame; written as it is\n"},
        {"an end with fewer fields than its start takes the start's hours",
         "1\n01:03:20 --> 03:22\nA\n", "{95000}{95050}A\r\n",
         "2: time without milliseconds, read as 0 milliseconds\n"
         "2: end time without the hours of its start, read with the start's hours\n"},
        {"a record without a time line",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n7\nlost\nlost too\n\n" + kRecord2,
         "{25}{50}A\r\n{75}{100}B\r\n",
         "5: two blank lines between subtitles\n6: no time line for this subtitle; skipped\n"},
        {"a time line that does not read",
         "1\n00:00:01,000 --> 00:00:02,0,0\nA\n\n" + kRecord2, "{75}{100}B\r\n",
         "2: time line does not read; subtitle skipped\n"},
        {"a time line that does not read after the first record",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n1:2:3:4:5 --> 00:00:04,000\nB\n\n"
         "3\n00:00:05,000 --> 00:00:06,000\nC\n",
         "{25}{50}A\r\n{125}{150}C\r\n", "6: time line does not read; subtitle skipped\n"},
        {"a time line with a slip after the first record, in no layout",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 - > 00:00:04,000\nB\n",
         "{25}{50}A\r\n{75}{100}B\r\n",
         "5: time line with an arrow other than ' --> ', read as one\n4: no blank line before this subtitle\n"},
        {"'.' before the milliseconds", "1\n00:00:01.000 --> 00:00:02.500\nA\n\n" + kRecord2,
         "{25}{62}A\r\n{75}{100}B\r\n", "2: time with '.', ';' or ':' before the milliseconds, read as ','\n"},
        {"':' before the milliseconds and two digits", "1\n00:00:01:04 --> 00:00:02,08\nA\n",
         "{25}{50}A\r\n",
         "2: time with '.', ';' or ':' before the milliseconds, read as ','\n"
         "2: time with fields of other widths than HH:MM:SS,mmm, read as the numbers they write\n"},
        {"no milliseconds", "1\n00:01:39 --> 00:01:41,040\nA\n", "{2475}{2526}A\r\n",
         "2: time without milliseconds, read as 0 milliseconds\n"},
        {"times before zero and beyond the last frame",
         "1\n-00:00:02,000 --> -00:00:01,000\nA\n\n2\n-00:00:01,000 --> 00:00:02,000\nB\n\n"
         "3\n-00:00:00,000 --> 00:00:03,000\nC\n\n4\n30000:00:00,000 --> 30000:00:01,000\nD\n\n"
         "5\n00:00:04,000 --> 00:00:05,000\nE\n",
         "{0}{50}B\r\n{0}{75}C\r\n{100}{125}E\r\n",
         "2: subtitle ends before time 0; skipped\n6: subtitle starts before time 0; it starts at frame 0\n"
         "14: frame beyond 2147483647 at this rate; subtitle skipped\n"
         "18: warning: subtitle starts before the one before it\n"},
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
        {"a NUL is dropped, the text after it kept", std::string("1\n00:00:01,000 --> 00:00:02,000\nA\0B\n\0C\nD\n", 41),
         "{25}{50}AB|C|D\r\n", "3: NUL byte in a text dropped, the text after it kept\n"
         "4: NUL byte in a text dropped, the text after it kept\n"},
        {"CR LF line ends", "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nB",
         "{25}{50}A\r\n{75}{100}B\r\n", ""},
    };
    // Every case runs three times, so neither the output nor the notes may depend on where the
    // input happens to be cut into pieces.
    for (const auto& c : cases) {
        // SIZE_MAX passes the input in the largest pieces. Pieces of 1 byte split every line and
        // every multi-byte sequence, such as the byte-order mark and the no-break space. Pieces of
        // 7 bytes cut lines at uneven places.
        for (std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{7}}) {
            ContentRun run = ReadByContent(c.srt, 25, piece);
            // Every case here holds at least one subtitle that reads, so each must end as
            // converted, even when some records are skipped.
            EXPECT_EQ(run.end, RunEnd::Converted) << c.what;
            // The piece size is named only in this message, because a difference between the three
            // runs shows up first in the output.
            EXPECT_EQ(run.sub, c.sub) << c.what << ", pieces of " << piece;
            EXPECT_EQ(run.told, c.told) << c.what;
        }
    }
}

// The code points of a UTF-8 text (of one- and two-byte sequences) as
// units of `width` bytes in one byte order, after a mark when asked.
std::string Encoded(const std::string& utf8, int width, bool little, bool mark) {
    // Collects code points first and encodes them afterwards, so the same loop serves every width
    // and byte order.
    std::vector<std::uint32_t> points;
    // With a mark, U+FEFF comes first and is encoded like any other point: FE FF for two bytes
    // big-endian, FF FE for little-endian.
    if (mark) points.push_back(0xFEFF);
    // Works byte by byte; i is stepped an extra time inside the loop whenever a two-byte sequence
    // has been consumed.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // A byte below 0x80 is a whole code point in UTF-8 and passes through unchanged.
        if (c < 0x80) {
            points.push_back(c);
        } else {
            // Takes five bits from the lead byte and six from the byte after it; the bytes 0xC3
            // 0xA9 give (0x03 << 6) | 0x29 = 0xE9. The input must hold only one- and two-byte
            // sequences, each complete, because the byte at i + 1 is read without a check.
            points.push_back((c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu));
            ++i;
        }
    }
    // Each code point becomes exactly width bytes, so the output is width times as long as the
    // list of points.
    std::string bytes;
    for (std::uint32_t point : points) {
        for (int b = 0; b < width; ++b) {
            // Little-endian writes the lowest byte first and big-endian the highest. For width 4
            // and the point 0x41, little-endian gives 41 00 00 00 and big-endian 00 00 00 41.
            int shift = little ? 8 * b : 8 * (width - 1 - b);
            // Bytes above the point's value come out as 0; points here never exceed 0xFFFF, so the
            // upper two bytes of a four-byte unit are always 0.
            bytes += static_cast<char>(point >> shift & 0xFF);
        }
    }
    return bytes;
}

// The same subtitle text, with CR LF line ends and one two-byte character, is fed in each
// encoding. Every encoding must give the same UTF-8 output, and a note names the encoding that was
// found.
TEST(ReadingByContent, DecodesUnicodeAndCrLineEnds) {
    // CR LF line ends throughout, so the encoded forms also carry CR before LF; kRecord2 adds its
    // own LF-ended record at the end.
    const std::string srt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nCaf\xC3\xA9\r\n\r\n" + kRecord2;
    // One expected output serves every case, so a single wrong encoding or line-end decision shows
    // up as a difference in this one string.
    const std::string sub = "{25}{50}Caf\xC3\xA9\r\n{75}{100}B\r\n";
    // Unlike the table above, cases here carry no expected output of their own; they share sub.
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
    // Every case must convert and give sub, with only the told notes differing from case to case.
    for (const auto& c : cases) {
        // Pieces of 3 bytes fit neither 2- nor 4-byte units, so units and line ends are split
        // across pieces.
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
    // The reading by position decodes UTF-16 and UTF-32 with a mark and
    // CR-only line ends; every other input it reads byte for byte.
    RecordingHost host;
    // The byte-order mark is covered here once more, this time without the content reading.
    EXPECT_EQ(RunInMemory("\xEF\xBB\xBF" + srt, 25, host).first, sub);
    for (int width : {2, 4})
        for (bool little : {true, false})
            EXPECT_EQ(RunInMemory(Encoded(srt, width, little, true), 25, host).first, sub) << width << little;
    // Entry 7 is the CR-only case. RunInMemory without options is the reading by position, which
    // must handle those line ends as well.
    EXPECT_EQ(RunInMemory(cases[7].bytes, 25, host).first, sub);
    // UTF-16 without a mark is read by position as plain bytes, so only the start of its output is
    // checked, to show it does not give sub.
    EXPECT_EQ(RunInMemory(Encoded(srt, 2, true, false), 25, host).first.substr(0, 8), "{0}{0}||");
    // Lone CRs among LF ends stay the window's: dropped.
    EXPECT_EQ(RunInMemory("1\n00:00:01,000 --> 00:00:02,000\nHi\rthere\n", 25, host).first, "{25}{50}Hithere\r\n");
}

// Every CR that no LF follows ends a line, wherever it stands and however
// the input arrives; CR LF and CR CR LF are one line end each.
TEST(ReadingByContent, LoneCrsEndLines) {
    // Each case feeds one kind of lone CR and states the output and the notes it must give.
    const struct {
        const char* what;
        std::string srt;
        std::string sub;
        std::string told;
    } cases[] = {
        {"a lone CR inside a text line", "1\n00:00:01,000 --> 00:00:02,000\nHi\rthere\n\n" + kRecord2,
         "{25}{50}Hi|there\r\n{75}{100}B\r\n", "3: line ending in CR alone\n"},
        {"a lone CR after a counter", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\r00:00:03,000 --> 00:00:04,000\nB\n",
         "{25}{50}A\r\n{75}{100}B\r\n", "5: line ending in CR alone\n"},
        {"CR CR LF and CR LF", "1\r\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\r\n\r\r\n" + kRecord2,
         "{25}{50}A\r\n{75}{100}B\r\n", ""},
        {"two lone CRs make a blank line", "1\n00:00:01,000 --> 00:00:02,000\nA\r\r2\n00:00:03,000 --> 00:00:04,000\nB\r",
         "{25}{50}A\r\n{75}{100}B\r\n",
         "3: line ending in CR alone\n4: line ending in CR alone\n7: line ending in CR alone\n"},
    };
    // Every case runs four times in different piece sizes.
    for (const auto& c : cases) {
        // Pieces of 1 or 2 bytes can end right after a CR, with its LF arriving only in the next
        // piece. The reading must wait for that piece before it decides the CR is a line end, or
        // CR LF would count as two line ends.
        for (std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
            ContentRun run = ReadByContent(c.srt, 25, piece);
            EXPECT_EQ(run.end, RunEnd::Converted) << c.what;
            EXPECT_EQ(run.sub, c.sub) << c.what << ", pieces of " << piece;
            // Unlike the table above, the piece size is named here for notes too, since a CR split
            // from its LF would add a wrong "line ending in CR alone" note.
            EXPECT_EQ(run.told, c.told) << c.what << ", pieces of " << piece;
        }
    }
    // A file whose lines end in LF for its first 64 KiB and in CR alone
    // after them: every later subtitle on a line of its own.
    std::string lfPart, crPart, sub;
    // n numbers the records across both parts, so the counters run on from the LF part into the CR
    // part without a gap.
    int n = 0;
    // 70000 bytes goes past 64 KiB (65536), so the switch to CR-only line ends comes only after
    // that many bytes of LF-ended lines.
    for (; lfPart.size() < 70000; ++n) {
        lfPart += std::to_string(n + 1) + "\n00:00:01,000 --> 00:00:02,000\nA\n\n";
        sub += "{25}{50}A\r\n";
    }
    // Each CR-only record ends in two CRs, which make the blank line that separates records.
    for (int i = 0; i < 500; ++i, ++n) {
        crPart += std::to_string(n + 1) + "\r00:00:03,000 --> 00:00:04,000\rB\r\r";
        sub += "{75}{100}B\r\n";
    }
    // 4093 is not a multiple of 65536, so piece boundaries never line up with the 64 KiB mark.
    for (std::size_t piece : {SIZE_MAX, std::size_t{4093}}) {
        ContentRun run = ReadByContent(lfPart + crPart, 25, piece);
        EXPECT_EQ(run.end, RunEnd::Converted);
        // Compared with == instead of EXPECT_EQ, so a failure does not print both outputs, which
        // run to tens of thousands of bytes.
        EXPECT_TRUE(run.sub == sub) << "pieces of " << piece;
    }
}

// Each input holds no subtitle that reads: nothing at all, only a mark, blank lines, lines of
// plain text, counters without time lines, or a single record that ends before time 0 and is
// skipped. Each must end as NoSubtitle.
TEST(ReadingByContent, InputWithoutSubtitleFails) {
    for (const std::string srt : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\n", "hello\nworld\n", "1\n2\n3\n", " \n\n",
                                  "1\n-00:00:02,000 --> -00:00:01,000\nA\n"}) {
        // Uses the default rate of 25 and a single piece.
        ContentRun run = ReadByContent(srt);
        EXPECT_EQ(run.end, RunEnd::NoSubtitle) << srt;
    }
}

// A usual time line gets the very frames the reading by position gives it,
// also at the rates where the extended arithmetic decides.
TEST(ReadingByContent, TimeLinesGiveTheFramesOfThePositionReading) {
    // Time lines in the usual layout, including one-digit fields, leading spaces, very large hours
    // and an end before its start.
    const char* const lines[] = {"00:00:00,200 --> 00:00:02,120", "01:00:00,000 --> 00:10:00,000",
                                 "0:0:1,5 --> 0:0:2,5", "  00:01:02,500 --> 00:01:05,250",
                                 "9999:59:59,999 --> 1:2:3,4"};
    // Every line is tried at each of four rates; fractional rates such as 23.976 and 29.97 are
    // where rounding could set the two readings apart.
    for (const char* line : lines) {
        for (float rate : {23.976f, 25.0f, 29.97f, 30.0f}) {
            std::string srt = std::string("1\n") + line + "\nA\n";
            RecordingHost host;
            // RunInMemory without options gives the reading by position; its output is the
            // reference here.
            MemoryRun byPosition = RunInMemory(srt, rate, host);
            // The two readings must give the very same output text, frames and all, for each line
            // at each rate.
            EXPECT_EQ(ReadByContent(srt, rate).sub, byPosition.first) << line << " at " << rate;
        }
    }
}

}  // namespace
