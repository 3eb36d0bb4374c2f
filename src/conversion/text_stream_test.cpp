#include "text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hands out its bytes in pieces of a chosen size, then ends or fails.
class MemorySource : public ByteSource {
public:
    MemorySource(std::string bytes, std::size_t piece, bool failAtEnd = false)
        : bytes_(std::move(bytes)), piece_(piece), failAtEnd_(failAtEnd) {}
    std::int64_t Read(char* buffer, std::size_t size) override {
        if (offset_ == bytes_.size()) return failAtEnd_ ? -1 : 0;
        std::size_t n = std::min({size, piece_, bytes_.size() - offset_});
        std::memcpy(buffer, bytes_.data() + offset_, n);
        offset_ += n;
        ++reads;
        return static_cast<std::int64_t>(n);
    }
    int reads = 0;

private:
    std::string bytes_;
    std::size_t piece_;
    bool failAtEnd_;
    std::size_t offset_ = 0;
};

class MemorySink : public ByteSink {
public:
    explicit MemorySink(std::size_t capacity = SIZE_MAX) : capacity_(capacity) {}
    bool Write(const char* data, std::size_t size) override {
        ++writes;
        if (bytes.size() + size > capacity_) return false;
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
    int writes = 0;

private:
    std::size_t capacity_;
};

struct ReadAll {
    std::vector<std::string> lines;
    std::vector<std::int64_t> positions;
    TextReader::Result last;
};

ReadAll ReadLines(ByteSource& source, std::size_t blockSize) {
    TextReader reader(source, blockSize);
    ReadAll all;
    std::string_view line;
    while ((all.last = reader.ReadLine(line)) == TextReader::Result::Line) {
        all.lines.emplace_back(line);
        all.positions.push_back(reader.Position());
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
                ReadAll all = ReadLines(source, block);
                EXPECT_EQ(all.lines, c.lines) << testing::PrintToString(c.bytes) << " piece " << piece;
                EXPECT_EQ(all.positions, c.positions) << testing::PrintToString(c.bytes);
                EXPECT_EQ(all.last, TextReader::Result::End);
            }
        }
    }
}

TEST(TextReader, StopsReadingAtCtrlZ) {
    MemorySource source("a\n\x1a" + std::string(100, 'x'), 3);
    ReadAll all = ReadLines(source, 3);
    EXPECT_EQ(all.lines, std::vector<std::string>{"a\n"});
    EXPECT_EQ(source.reads, 1);  // nothing after the block holding the Ctrl-Z
}

TEST(TextReader, LongLinesComeWhole) {
    std::string longLine(300000, 'x');
    MemorySource source(longLine + "\r\n" + std::string(255, 'y') + "\nz", 4096);
    ReadAll all = ReadLines(source, 4096);
    ASSERT_EQ(all.lines.size(), 3u);
    EXPECT_EQ(all.lines[0], longLine + "\n");
    EXPECT_EQ(all.lines[1], std::string(255, 'y') + "\n");
    EXPECT_EQ(all.lines[2], "z");
}

TEST(TextReader, ReadErrorIsNotTheEnd) {
    MemorySource source("a\nbroken", 100, /*failAtEnd=*/true);
    ReadAll all = ReadLines(source, 100);
    EXPECT_EQ(all.lines, std::vector<std::string>{"a\n"});
    EXPECT_EQ(all.last, TextReader::Result::Error);
}

TEST(TextWriter, EveryLfBecomesCrLf) {
    MemorySink sink;
    TextWriter writer(sink, 3);  // tiny blocks: a CR LF pair may straddle two
    writer.Write("{1}");
    writer.WriteNumber(-2147483647 - 1);
    writer.Write("a\nb\r\n\n");
    writer.WriteNumber(0);
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(sink.bytes, "{1}-2147483648a\r\nb\r\r\n\r\n0");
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
