// Text-mode reading and writing, the same on every platform:
// on reading every CR byte is dropped wherever it stands, a Ctrl-Z byte ends
// the input, and LF ends a line; on writing every LF becomes CR LF.
// Both work in large blocks over a byte source or sink, so the rules can be
// exercised in memory as well as on files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "byte_io.h"

class TextReader {
public:
    enum class Result { Line, End, Error };

    explicit TextReader(ByteSource& source, std::size_t blockSize = 1 << 16);

    // The next line, its LF included when it has one, however long it is.
    // A last line without LF comes whole; after it, End. The view stays
    // valid until the next call.
    Result ReadLine(std::string_view& line);

    // False when the last line surely holds no NUL byte (its block had none),
    // so that its text ends only at its LF.
    bool LineMayHoldNul() const { return nulInBlock_ || !spill_.empty(); }

    // Offset in the source of the next byte not yet taken, CR bytes counted.
    std::int64_t Position() const { return position_; }

private:
    bool Refill();  // false at the end or on an error (see error_)

    ByteSource& source_;
    std::vector<char> block_;
    std::string spill_;          // a line that began in an earlier block
    std::size_t next_ = 0;       // first byte of block_ not yet taken
    std::size_t available_ = 0;  // bytes of block_ that belong to the text
    bool stopByteSeen_ = false;  // a Ctrl-Z ended the current block
    bool nulInBlock_ = false;
    bool ended_ = false;
    bool error_ = false;
    std::int64_t position_ = 0;
};

class TextWriter {
public:
    explicit TextWriter(ByteSink& sink, std::size_t blockSize = 1 << 16);

    // Buffers `text` with every LF written as CR LF.
    void Write(std::string_view text);
    // The same for a text known to hold no LF (a line cut at its end), which
    // needs no search.
    void WriteWithoutLf(std::string_view text) { Put(text.data(), text.size()); }
    // The line end is an LF like any other, so it becomes CR LF the same way.
    void WriteLineEnd() { Write("\n"); }
    void WriteNumber(std::int32_t value);

    // Hands everything buffered to the sink. False once any write failed;
    // after a failure nothing more reaches the sink.
    bool Flush();
    bool Failed() const { return failed_; }

private:
    void Put(const char* data, std::size_t size) {
        if (size <= block_.size() - used_) {  // the usual case: room in the block
            std::memcpy(block_.data() + used_, data, size);
            used_ += size;
        } else {
            PutAcrossBlocks(data, size);
        }
    }
    void PutAcrossBlocks(const char* data, std::size_t size);

    ByteSink& sink_;
    std::vector<char> block_;
    std::size_t used_ = 0;
    bool failed_ = false;
};
