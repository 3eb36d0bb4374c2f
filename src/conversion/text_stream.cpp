#include "text_stream.h"

#include <charconv>
#include <cstring>

#include "byte_search.h"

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
    nulInBlock_ = std::memchr(block_.data(), '\0', available_) != nullptr;
    return true;
}

// Lines inside one block are handed out where they stand: CR bytes are
// squeezed out of the block in place, so a CR LF end becomes the LF the line
// is handed out with. Only a line that spans blocks is copied.
TextReader::Result TextReader::ReadLine(std::string_view& line) {
    spill_.clear();
    for (;;) {
        if (next_ == available_ && !Refill()) {
            if (error_) return Result::Error;
            line = spill_;
            return spill_.empty() ? Result::End : Result::Line;
        }
        char* begin = block_.data() + next_;
        char* limit = block_.data() + available_;
        char* kept = begin;  // end of the line's bytes, CRs removed
        char* p = begin;
        bool ended = false;
        while (p < limit) {
            char* stop = FindEither(p, limit, kCr, kLf);
            if (kept != p && stop != p) std::memmove(kept, p, static_cast<std::size_t>(stop - p));
            kept += stop - p;
            p = stop;
            if (p == limit) break;
            if (*p == kCr && p + 1 < limit && p[1] == kLf) ++p;  // CR LF, the usual end
            if (*p++ == kLf) {
                *kept++ = kLf;
                ended = true;
                break;
            }
        }
        position_ += p - begin;
        next_ = static_cast<std::size_t>(p - block_.data());
        if (ended && spill_.empty()) {
            line = std::string_view(begin, static_cast<std::size_t>(kept - begin));
            return Result::Line;
        }
        spill_.append(begin, kept);
        if (ended) {
            line = spill_;
            return Result::Line;
        }
    }
}

TextWriter::TextWriter(ByteSink& sink, std::size_t blockSize)
    : sink_(sink), block_(blockSize > 1 ? blockSize : 2) {}

void TextWriter::PutAcrossBlocks(const char* data, std::size_t size) {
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
        const char* end = text.data() + text.size();
        const char* lf = FindEither(text.data(), end, kLf, kLf);
        Put(text.data(), static_cast<std::size_t>(lf - text.data()));
        if (lf == end) return;
        Put(kCrLf, sizeof kCrLf);
        text.remove_prefix(static_cast<std::size_t>(lf - text.data()) + 1);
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
