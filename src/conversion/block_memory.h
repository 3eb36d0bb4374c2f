// Memory for the blocks that go between the conversion and its reading and
// writing threads: all of them in one piece, taken and given back once.
// On Linux the piece is laid out so that the system may back it with large
// pages: each small page costs a fault the first time it is written, and
// the blocks would need some hundreds of them.
#pragma once

#include <cstddef>

class BlockMemory {
public:
    // `blocks` blocks of `blockSize` bytes; std::bad_alloc when there is no memory.
    BlockMemory(std::size_t blockSize, int blocks);
    ~BlockMemory();
    BlockMemory(const BlockMemory&) = delete;
    BlockMemory& operator=(const BlockMemory&) = delete;

    // `count` blocks from block `first` on, for one side to use.
    struct Part {
        char* start;
        std::size_t blockSize;
        int count;
        char* Block(int i) const { return start + static_cast<std::size_t>(i) * blockSize; }
    };
    Part Blocks(int first, int count) const;

private:
    std::size_t blockSize_;
    int blocks_;
    char* base_ = nullptr;
    std::size_t mappedSize_ = 0;  // the whole mapping, where the memory is mapped
};
