#include "text_stream.h"

#include <cstring>

#include "byte_search.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

}  // namespace

TextReader::TextReader(ByteSource& source, std::size_t blockSize)
    : source_(source),
      block_((blockSize > 0 ? blockSize : 1) + kChunk),
      lfMasks_((block_.size() + kChunk - 1) / kChunk + 2) {}

bool TextReader::Refill() {
    if (ended_ || error_) return false;
    if (stopByteSeen_) {
        ended_ = true;
        return false;
    }
    std::int64_t got = source_.Read(block_.data(), block_.size() - kChunk);
    if (got < 0) {
        error_ = true;
        return false;
    }
    if (got == 0) {
        ended_ = true;
        return false;
    }
    blockStart_ += static_cast<std::int64_t>(next_);  // the whole block before was taken
    next_ = 0;
    available_ = static_cast<std::size_t>(got);
    ClassifyBlock();
    FollowNextInMasks();
    return true;
}

// Where the new block's text ends (nothing from a Ctrl-Z on is text, and
// the source is not read again after it), whether it holds a NUL, where its
// LFs are, and whether every CR stands right before an LF. Only then can
// lines be taken from the masks; otherwise they are read byte by byte, which
// drops CRs wherever they stand.
void TextReader::ClassifyBlock() {
    if (const void* stop = std::memchr(block_.data(), kCtrlZ, available_)) {
        available_ = static_cast<std::size_t>(static_cast<const char*>(stop) - block_.data());
        stopByteSeen_ = true;
    }
    // Chunks are looked at whole, so the chunk past the text is filled with
    // bytes that count as nothing, after an LF: a CR that is the text's last
    // byte may have its LF in the next block (that line spans blocks and is
    // read byte by byte anyway). The LF found there is taken out again.
    char* text = block_.data();
    std::memset(text + available_, 'x', kChunk);
    text[available_] = kLf;
    chunkCount_ = (available_ + kChunk - 1) / kChunk;
#if defined(LUMETTA_HAVE_AVX2_PATH)
    const ChunkFindings found = ProcessorHasAvx2() ? LookAtChunksAvx2(text, chunkCount_, lfMasks_.data())
                                                   : LookAtChunks(text, chunkCount_, lfMasks_.data());
#else
    const ChunkFindings found = LookAtChunks(text, chunkCount_, lfMasks_.data());
#endif
    if (available_ % kChunk != 0)
        lfMasks_[chunkCount_ - 1] &= ~(std::uint64_t{1} << (available_ % kChunk));
    lfMasks_[chunkCount_] = lfMasks_[chunkCount_ + 1] = 0;
    nulInBlock_ = found.nul;
    crOnlyBeforeLf_ = !found.crAlone;
}

// Points the masks at next_ after lines were read byte by byte.
void TextReader::FollowNextInMasks() {
    chunk_ = next_ / kChunk;
    lfBits_ = chunk_ < chunkCount_ ? lfMasks_[chunk_] & (~std::uint64_t{0} << (next_ % kChunk)) : 0;
}

// Lines inside one block are handed out where they stand, with the CR
// bytes squeezed out of the block in place. Only a line that spans blocks
// is copied.
TextReader::Result TextReader::ReadLineByBytes(std::string_view& line) {
    spill_.clear();
    lineInSpill_ = false;
    lineEnded_ = false;
    for (;;) {
        if (next_ == available_ && !Refill()) {
            if (error_) return Result::Error;
            line = spill_;
            lineInSpill_ = true;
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
                ended = true;
                break;
            }
        }
        next_ = static_cast<std::size_t>(p - block_.data());
        FollowNextInMasks();
        lineEnded_ = ended;
        if (ended && spill_.empty()) {
            line = std::string_view(begin, static_cast<std::size_t>(kept - begin));
            return Result::Line;
        }
        spill_.append(begin, kept);
        if (ended) {
            line = spill_;
            lineInSpill_ = true;
            return Result::Line;
        }
    }
}

TextWriter::TextWriter(ByteSink& sink, std::size_t blockSize)
    : sink_(sink), capacity_(blockSize > 1 ? blockSize : 2), block_(capacity_) {}

void TextWriter::PutAcrossBlocks(const char* data, std::size_t size) {
    while (size > 0 && !failed_) {
        if (used_ == capacity_ && !Flush()) return;
        std::size_t n = std::min(size, capacity_ - used_);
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

bool TextWriter::Flush() {
    if (failed_) return false;
    if (used_ > 0 && !sink_.Write(block_.data(), used_)) failed_ = true;
    used_ = 0;
    return !failed_;
}
