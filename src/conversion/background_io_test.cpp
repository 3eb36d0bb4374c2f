#include "background_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "memory_io.h"

namespace {

std::string SomeBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Everything `reader` hands out, block by block, and what it gave at the end.
std::string TakeAll(BackgroundReader& reader, std::int64_t& last) {
    std::string got;
    TextBlock block;
    while ((last = reader.NextBlock(block)) > 0) {
        EXPECT_EQ(block.size, static_cast<std::size_t>(last)) << "no Ctrl-Z in these bytes";
        got.append(block.text, block.size);
    }
    return got;
}

// Small pieces come from the heap, large ones from a mapping of their own;
// either way every block is whole, writable, and apart from the others.
TEST(BlockMemory, EveryBlockIsWholeAndApart) {
    const struct {
        std::size_t blockSize;
        int blocks;
    } cases[] = {{1, 3}, {100, 4}, {1 << 18, 8}, {(1 << 21) + 3, 2}};
    for (const auto& c : cases) {
        BlockMemory memory(c.blockSize, c.blocks);
        const BlockMemory::Part all = memory.Blocks(0, c.blocks);
        for (int i = 0; i < c.blocks; ++i) std::memset(all.Block(i), 'a' + i, c.blockSize);
        const BlockMemory::Part last = memory.Blocks(c.blocks - 1, 1);
        EXPECT_EQ(last.Block(0), all.Block(c.blocks - 1));
        for (int i = 0; i < c.blocks; ++i) {
            const std::string block(all.Block(i), c.blockSize);
            EXPECT_EQ(block.find_first_not_of(static_cast<char>('a' + i)), std::string::npos)
                << c.blockSize << " × " << c.blocks << ", block " << i;
        }
    }
}

TEST(BackgroundReader, HandsOutTheSourceInOrderThenItsEndOrError) {
    const struct {
        std::size_t size, piece, blockSize;
    } cases[] = {{2000, 1, 3}, {5000, 7, 16}, {20000, 100, 64}, {20000, 4096, 1 << 16}, {20000, 20000, 20000}};
    for (const auto& c : cases) {
        std::string bytes = SomeBytes(c.size);
        std::replace(bytes.begin(), bytes.end(), '\x1a', 'z');  // a Ctrl-Z would end the text
        for (bool failAtEnd : {false, true}) {
            MemorySource source(bytes, c.piece, failAtEnd);
            BlockMemory memory(c.blockSize + kTextBlockRoom, 4);
            BackgroundReader reader(source, memory.Blocks(0, 4));
            std::int64_t last = 0;
            EXPECT_TRUE(TakeAll(reader, last) == bytes) << c.piece << " " << c.blockSize;
            const std::int64_t end = failAtEnd ? -1 : 0;
            EXPECT_EQ(last, end);
            TextBlock block;
            EXPECT_EQ(reader.NextBlock(block), end) << "the end stays";
        }
    }
}

TEST(BackgroundReader, StopsWhenTheCallerStopsEarly) {
    // The thread waits for free blocks; going away must end it, not wait for the source.
    MemorySource source(SomeBytes(1 << 20), 100);
    {
        BlockMemory memory(100 + kTextBlockRoom, 3);
        BackgroundReader reader(source, memory.Blocks(0, 3));
        TextBlock block;
        EXPECT_EQ(reader.NextBlock(block), 100);
    }
    EXPECT_LT(source.reads, 10);
}

TEST(BackgroundWriter, BytesReachTheTargetInOrder) {
    for (std::size_t block : {1, 7, 4096, 1 << 18}) {
        // A hand-over per byte or few is slow: fewer bytes for the small blocks.
        const std::string bytes = SomeBytes(block < 16 ? 2000 : 50000);
        for (std::size_t piece : {1, 5, 4096, 50000}) {
            MemorySink target;
            {
                BlockMemory memory(block, 4);
                BackgroundWriter writer(target, memory.Blocks(0, 4));
                for (std::size_t at = 0; at < bytes.size(); at += piece)
                    ASSERT_TRUE(writer.Write(bytes.data() + at, std::min(piece, bytes.size() - at)));
                EXPECT_TRUE(writer.Finish());
                EXPECT_TRUE(target.bytes == bytes) << block << " " << piece << ": all there after Finish";
                // Writing goes on after Finish, and going away writes what is queued.
                ASSERT_TRUE(writer.Write("tail", 4));
            }
            EXPECT_TRUE(target.bytes == bytes + "tail") << block << " " << piece;
        }
    }
}

TEST(BackgroundWriter, AFailedWriteFailsTheRestAndStopsWriting) {
    const std::string bytes = SomeBytes(1000);
    MemorySink target(100);  // room for 100 bytes
    BlockMemory memory(10, 4);
    BackgroundWriter writer(target, memory.Blocks(0, 4));
    bool refused = false;
    for (std::size_t at = 0; at < bytes.size(); at += 7) refused |= !writer.Write(bytes.data() + at, 7);
    EXPECT_TRUE(refused) << "a later Write reports the failure";
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Finish());
    EXPECT_TRUE(target.bytes == bytes.substr(0, 100));
    EXPECT_EQ(target.writes, 11) << "ten blocks, then the one that failed; nothing after it";
}

// A file whose system call throws (memory running out, say) fails the same
// way as one that reports an error; nothing leaves the thread.
TEST(BackgroundIo, AnExceptionFromTheFileIsAnError) {
    struct ThrowingSource : ByteSource {
        int reads = 0;
        std::int64_t Read(char* buffer, std::size_t) override {
            if (reads++ > 0) throw std::bad_alloc();
            buffer[0] = 'a';
            return 1;
        }
    } source;
    BlockMemory memory(16 + kTextBlockRoom, 8);
    BackgroundReader reader(source, memory.Blocks(0, 4));
    std::int64_t last = 0;
    EXPECT_EQ(TakeAll(reader, last), "a");
    EXPECT_EQ(last, -1);

    struct ThrowingSink : ByteSink {
        bool Write(const char*, std::size_t) override { throw std::bad_alloc(); }
    } sink;
    BackgroundWriter writer(sink, memory.Blocks(4, 4));
    writer.Write("abcdefgh", 8);
    EXPECT_FALSE(writer.Finish());
}

}  // namespace
