#include "text_stream.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

// The first CR or LF in [p, end), or end. Looks at eight bytes at a time:
// lines are short, and a call per byte class per line costs more than this.
const char* FindCrOrLf(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            std::uint64_t lf = word ^ (kOnes * kLf);
            std::uint64_t cr = word ^ (kOnes * kCr);
            // A high bit for each zero byte; the lowest one is always exact.
            std::uint64_t hits = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits;
            if (hits) return p + std::countr_zero(hits) / 8;
            p += 8;
        }
    }
    while (p < end && *p != kLf && *p != kCr) ++p;
    return p;
}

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

TextReader::Result TextReader::ReadLine(std::string& line) {
    line.clear();
    for (;;) {
        if (next_ == available_ && !Refill()) {
            if (error_) return Result::Error;
            return line.empty() ? Result::End : Result::Line;
        }
        const char* begin = block_.data() + next_;
        const char* limit = block_.data() + available_;
        const char* stop = FindCrOrLf(begin, limit);
        line.append(begin, stop);
        // CR LF, the usual line end, in one step; any other CR is dropped
        // and the line goes on.
        bool lineEnds = stop < limit && (*stop == kLf || (stop + 1 < limit && stop[1] == kLf));
        const char* taken = !lineEnds ? std::min(stop + 1, limit) : (*stop == kLf ? stop + 1 : stop + 2);
        position_ += taken - begin;
        next_ = static_cast<std::size_t>(taken - block_.data());
        if (!lineEnds) continue;
        line.push_back(kLf);
        return Result::Line;
    }
}

TextWriter::TextWriter(ByteSink& sink, std::size_t blockSize)
    : sink_(sink), block_(blockSize > 1 ? blockSize : 2) {}

void TextWriter::Put(const char* data, std::size_t size) {
    if (size <= block_.size() - used_) {  // the usual case: room in the block
        std::memcpy(block_.data() + used_, data, size);
        used_ += size;
        return;
    }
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
