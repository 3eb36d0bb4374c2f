#include "text/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "testing/memory_io.h"

namespace {

// The line just read from `bytes` shown with the LF that ended it, if any,
// to tell the two apart: the byte before the reader's position is that LF
// (a line cut off by the end, or by a Ctrl-Z, leaves no LF there).
std::string WithItsEnd(std::string_view line, const std::string& bytes, const TextReader& reader) {
    const std::int64_t at = reader.Position();
    const bool lf = at > 0 && bytes[static_cast<std::size_t>(at - 1)] == '\n';
    return std::string(line) + (lf ? "\n" : "");
}

struct ReadAll {
    std::vector<std::string> lines;
    std::vector<std::int64_t> positions;
    TextReader::Result last;
};

// Reads `source`, which hands out `bytes`.
ReadAll ReadLines(ByteSource& source, const std::string& bytes, std::size_t blockSize) {
    TextReader reader(source, blockSize);
    ReadAll all;
    std::string_view line;
    while ((all.last = reader.ReadLine(line)) == TextReader::Result::Line) {
        all.lines.push_back(WithItsEnd(line, bytes, reader));
        EXPECT_EQ(line.find('\n'), std::string_view::npos) << "the line end is not part of the text";
        all.positions.push_back(reader.Position());
        EXPECT_TRUE(reader.LineMayHoldNul() || line.find('\0') == std::string_view::npos);
    }
    all.positions.push_back(reader.Position());
    return all;
}

TEST(TextReader, TextModeRules) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
        std::vector<std::int64_t> positions;  // after each read, the final one included
    } cases[] = {
        {"a\r\nb\r\n", {"a\n", "b\n"}, {3, 6, 6}},
        {"a\nb\n", {"a\n", "b\n"}, {2, 4, 4}},
        {"a\r\rb\rc\n", {"abc\n"}, {7, 7}},                  // every CR goes
        {"one\rtwo\r", {"onetwo"}, {8, 8}},                  // CR alone ends no line
        {"last", {"last"}, {4, 4}},
        {"a\n\x1a" "b\n", {"a\n"}, {2, 2}},                   // Ctrl-Z ends the input
        {"ab\x1a\ncd", {"ab"}, {2, 2}},
        {"\x1a", {}, {0}},
        {"", {}, {0}},
        {"\r\r\r", {}, {3}},
        {"\n\n", {"\n", "\n"}, {1, 2, 2}},
        {std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}, {4, 4}},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(1000)}) {
            for (std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(1 << 16)}) {
                MemorySource source(c.bytes, piece);
                ReadAll all = ReadLines(source, c.bytes, block);
                EXPECT_EQ(all.lines, c.lines) << testing::PrintToString(c.bytes) << " piece " << piece;
                EXPECT_EQ(all.positions, c.positions) << testing::PrintToString(c.bytes);
                EXPECT_EQ(all.last, TextReader::Result::End);
            }
        }
    }
}

// The rules stated plainly, to check a reader against: the text ends at the
// first Ctrl-Z, LF ends a line, CR bytes vanish wherever they stand.
ReadAll LinesByTheRules(const std::string& bytes) {
    const std::string text = bytes.substr(0, bytes.find('\x1a'));
    ReadAll all;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') line += text[i];
        if (text[i] == '\n') {
            all.lines.push_back(line);
            all.positions.push_back(static_cast<std::int64_t>(i + 1));
            line.clear();
        }
    }
    if (!line.empty()) {
        all.lines.push_back(line);
        all.positions.push_back(static_cast<std::int64_t>(text.size()));
    }
    all.positions.push_back(static_cast<std::int64_t>(text.size()));
    all.last = TextReader::Result::End;
    return all;
}

// Many lines of every length up to a few chunks of the block, so that line
// ends fall on every place of a block and of its 64-byte chunks: CR LF and
// LF ends, and now and then a CR elsewhere or a NUL, in some blocks only.
TEST(TextReader, LinesAcrossChunksAndBlocks) {
    std::string crLf, mixed;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < 3000; ++i) {
        std::string text(next() % 150, 'a' + i % 26);
        crLf += text + "\r\n";
        if (next() % 40 == 0 && !text.empty()) text[next() % text.size()] = next() % 2 ? '\r' : '\0';
        mixed += text + (next() % 3 ? "\r\n" : "\n");
    }
    for (const std::string& bytes : {crLf, mixed, mixed + "\r", mixed + "tail", mixed + "\x1a" + crLf}) {
        const ReadAll want = LinesByTheRules(bytes);
        for (std::size_t block : {63, 64, 65, 200, 4096, 1 << 16}) {
            for (std::size_t piece : {std::size_t(1000), std::size_t(1) << 20}) {
                MemorySource source(bytes, piece);
                ReadAll all = ReadLines(source, bytes, block);
                ASSERT_EQ(all.lines, want.lines) << "block " << block << " piece " << piece;
                ASSERT_EQ(all.positions, want.positions) << "block " << block << " piece " << piece;
                ASSERT_EQ(all.last, TextReader::Result::End);
            }
        }
    }
}

TEST(TextReader, StopsReadingAtCtrlZ) {
    const std::string bytes = "a\n\x1a" + std::string(100, 'x');
    MemorySource source(bytes, 3);
    ReadAll all = ReadLines(source, bytes, 3);
    EXPECT_EQ(all.lines, std::vector<std::string>{"a\n"});
    EXPECT_EQ(source.reads, 1);  // nothing after the block holding the Ctrl-Z
}

TEST(TextReader, LongLinesComeWhole) {
    std::string longLine(300000, 'x');
    const std::string bytes = longLine + "\r\n" + std::string(255, 'y') + "\nz";
    MemorySource source(bytes, 4096);
    ReadAll all = ReadLines(source, bytes, 4096);
    ASSERT_EQ(all.lines.size(), 3u);
    EXPECT_EQ(all.lines[0], longLine + "\n");
    EXPECT_EQ(all.lines[1], std::string(255, 'y') + "\n");
    EXPECT_EQ(all.lines[2], "z");
}

// A line longer than the limit is a read error, whether an LF ends it or
// the input does; CR bytes do not count towards it.
TEST(TextReader, LineLongerThanTheLimitFailsTheRead) {
    constexpr std::size_t limit = TextReader::kLongestLine;
    std::string atLimit;
    for (std::size_t i = 0; i < limit; i += 4096) atLimit += '\r' + std::string(4096, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        TextReader::Result last;
    } cases[] = {
        {"at the limit", "a\n" + atLimit + "\r\nnext\n", {"a\n", std::string(limit, 'x') + "\n", "next\n"},
         TextReader::Result::End},
        {"one more, with its LF", "a\n" + std::string(limit + 1, 'x') + "\nnext\n", {"a\n"},
         TextReader::Result::Error},
        {"one more, at the end", std::string(limit + 1, 'x'), {}, TextReader::Result::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.bytes, 1 << 16);
        TextReader reader(source, 1 << 16);
        std::vector<std::string> lines;
        std::string_view line;
        TextReader::Result last;
        while ((last = reader.ReadLine(line)) == TextReader::Result::Line)
            lines.push_back(WithItsEnd(line, c.bytes, reader));
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(reader.LineTooLong(), c.last == TextReader::Result::Error);
        EXPECT_EQ(reader.ReadLine(line), c.last);  // and nothing after it
        EXPECT_TRUE(lines == c.lines);
    }
}

// An input that never ends and holds no LF, such as /dev/zero: the reader
// gives up soon after the limit.
TEST(TextReader, EndlessLineIsGivenUpAfterTheLimit) {
    class Zeros : public ByteSource {
    public:
        std::int64_t Read(char* buffer, std::size_t size) override {
            std::memset(buffer, 0, size);
            given += size;
            return static_cast<std::int64_t>(size);
        }
        std::size_t given = 0;
    } zeros;
    TextReader reader(zeros, 1 << 16);
    std::string_view line;
    EXPECT_EQ(reader.ReadLine(line), TextReader::Result::Error);
    EXPECT_TRUE(reader.LineTooLong());
    EXPECT_LE(zeros.given, TextReader::kLongestLine + (1 << 16));
}

TEST(TextReader, ReadErrorIsNotTheEnd) {
    const std::string bytes = "a\nbroken";
    MemorySource source(bytes, 100, /*failAtEnd=*/true);
    ReadAll all = ReadLines(source, bytes, 100);
    EXPECT_EQ(all.lines, std::vector<std::string>{"a\n"});
    EXPECT_EQ(all.last, TextReader::Result::Error);
}

TEST(TextBeforeNul, EndsTheTextAtItsFirstNul) {
    const struct {
        std::string line, text;
    } cases[] = {
        {"Hello", "Hello"}, {"", ""}, {std::string("a\0b", 3), "a"}, {std::string("\0", 1), ""},
        {std::string(19, 'y') + std::string("\0z\0", 3), std::string(19, 'y')},
    };
    for (const auto& c : cases) EXPECT_EQ(TextBeforeNul(c.line), c.text) << testing::PrintToString(c.line);
}

TEST(TextWriter, EveryLfBecomesCrLf) {
    MemorySink sink;
    TextWriter writer(sink, 3);  // tiny blocks: a CR LF pair may straddle two
    writer.Write("{1}");
    writer.WriteAsIs("-2147483648");
    writer.Write("a\nb\r\n\n");
    writer.WriteLineEnd();
    writer.WriteAsIs("0");
    for (char c : "|||") writer.WriteCharacter(c == '\0' ? '.' : c);
    writer.WriteAsIs("pad");
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(sink.bytes, "{1}-2147483648a\r\nb\r\r\n\r\n\r\n0|||.pad");
}

TEST(TextWriter, WritesInBlocksAndStopsAfterAFailure) {
    MemorySink big;
    TextWriter blocks(big);
    for (int i = 0; i < 1000; ++i) blocks.Write("0123456789\n");
    EXPECT_TRUE(blocks.Flush());
    EXPECT_EQ(big.bytes.size(), 12000u);
    EXPECT_EQ(big.writes, 1);

    MemorySink full(5);
    TextWriter writer(full, 4);
    writer.Write("abcdefgh");
    writer.Write("ij");  // the second block reaches the sink, which is full
    EXPECT_TRUE(writer.Failed());
    int writesAtFailure = full.writes;
    writer.Write("more");
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(full.writes, writesAtFailure);
    EXPECT_EQ(full.bytes, "abcd");
}

}  // namespace
