// Byte sources and sinks in memory for the tests, with chosen piece sizes
// and failures.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "byte_io.h"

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
