// Where the text streams take their bytes from and put them to: a file,
// or memory in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read; 0 at the end, -1 on a read error.
    virtual std::int64_t Read(char* buffer, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // All of `data`, or false.
    virtual bool Write(const char* data, std::size_t size) = 0;
};
