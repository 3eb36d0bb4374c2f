#include "text_stream.h"

#include <charconv>
#include <cstring>

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';
}  // namespace

TextReader::TextReader(ByteSource& source, std::size_t blockSize)
    : source_(source), block_(blockSize > 0 ? blockSize : 1) {}

bool TextReader::Refill() {
    if (ended_ || error_) return false;
    if (stopByteSeen_) {
        ended_ = true;
        return false;
    }
    std::int64_t got = source_.Read(block_.data(), block_.size());
    if (got < 0) {
        error_ = true;
        return false;
    }
    if (got == 0) {
        ended_ = true;
        return false;
    }
    next_ = 0;
    available_ = static_cast<std::size_t>(got);
    // Nothing from a Ctrl-Z on is text; the source is not read again after it.
    if (const void* stop = std::memchr(block_.data(), kCtrlZ, available_)) {
        available_ = static_cast<std::size_t>(static_cast<const char*>(stop) - block_.data());
        stopByteSeen_ = true;
    }
    return true;
}

void TextReader::AppendWithoutCr(std::string& line, const char* begin, const char* end) {
    while (begin < end) {
        auto* cr = static_cast<const char*>(std::memchr(begin, kCr, static_cast<std::size_t>(end - begin)));
        const char* stop = cr ? cr : end;
        line.append(begin, stop);
        begin = cr ? cr + 1 : end;
    }
}

TextReader::Result TextReader::ReadLine(std::string& line) {
    line.clear();
    for (;;) {
        if (next_ == available_ && !Refill()) {
            if (error_) return Result::Error;
            return line.empty() ? Result::End : Result::Line;
        }
        const char* begin = block_.data() + next_;
        const char* limit = block_.data() + available_;
        auto* lf = static_cast<const char*>(std::memchr(begin, kLf, static_cast<std::size_t>(limit - begin)));
        const char* end = lf ? lf + 1 : limit;
        AppendWithoutCr(line, begin, end);
        position_ += end - begin;
        next_ = static_cast<std::size_t>(end - block_.data());
        // Without an LF the line goes on in the next block.
        if (lf) return Result::Line;
    }
}

TextWriter::TextWriter(ByteSink& sink, std::size_t blockSize)
    : sink_(sink), block_(blockSize > 1 ? blockSize : 2) {}

void TextWriter::Put(const char* data, std::size_t size) {
    while (size > 0 && !failed_) {
        if (used_ == block_.size() && !Flush()) return;
        std::size_t n = std::min(size, block_.size() - used_);
        std::memcpy(block_.data() + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
    }
}

void TextWriter::Write(std::string_view text) {
    static constexpr char kCrLf[] = {kCr, kLf};
    while (!text.empty()) {
        std::size_t lf = text.find(kLf);
        if (lf == std::string_view::npos) {
            Put(text.data(), text.size());
            return;
        }
        Put(text.data(), lf);
        Put(kCrLf, sizeof kCrLf);
        text.remove_prefix(lf + 1);
    }
}

void TextWriter::WriteNumber(std::int32_t value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(digits, static_cast<std::size_t>(result.ptr - digits));
}

bool TextWriter::Flush() {
    if (failed_) return false;
    if (used_ > 0 && !sink_.Write(block_.data(), used_)) failed_ = true;
    used_ = 0;
    return !failed_;
}
