#include "text_stream.h"

#include <cstring>

#include "byte_search.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

}  // namespace

TextReader::TextReader(ByteSource& source, std::size_t blockSize)
    : source_(&source),
      ownText_((blockSize > 0 ? blockSize : 1) + kTextBlockRoom),
      ownMasks_(LfMaskCount(ownText_.size() - kTextBlockRoom)) {
    text_ = ownText_.data();
    masks_ = ownMasks_.data();
}

TextReader::TextReader(TextBlockSource& blocks) : blocks_(&blocks) {}

std::int64_t TextReader::ReadOwnBlock(TextBlock& block) {
    const std::int64_t got = source_->Read(ownText_.data(), ownText_.size() - kTextBlockRoom);
    if (got > 0) LookAtTextBlock(ownText_.data(), static_cast<std::size_t>(got), ownMasks_.data(), block);
    return got;
}

// Lines are taken from the masks only where every CR of the block stands
// right before an LF; otherwise they are read byte by byte, which drops CRs
// wherever they stand.
bool TextReader::Refill() {
    if (ended_ || error_) return false;
    if (stopByteSeen_) {
        ended_ = true;
        return false;
    }
    TextBlock block;
    const std::int64_t got = blocks_ ? blocks_->NextBlock(block) : ReadOwnBlock(block);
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
    text_ = block.text;
    masks_ = block.lfMasks;
    available_ = block.size;
    chunkCount_ = ChunkCount(block.size);
    stopByteSeen_ = block.stopByteSeen;
    nulInBlock_ = block.nul;
    crOnlyBeforeLf_ = !block.crAlone;
    FollowNextInMasks();
    return true;
}

// Points the masks at next_ after lines were read byte by byte.
void TextReader::FollowNextInMasks() {
    chunk_ = next_ / kChunk;
    lfBits_ = chunk_ < chunkCount_ ? masks_[chunk_] & (~std::uint64_t{0} << (next_ % kChunk)) : 0;
}

// Lines inside one block are handed out where they stand, with the CR
// bytes squeezed out of the block in place. Only a line that spans blocks
// is copied.
TextReader::Result TextReader::ReadLineByBytes(std::string_view& line) {
    spill_.clear();
    lineInSpill_ = false;
    for (;;) {
        if (next_ == available_ && !Refill()) {
            if (error_) return Result::Error;
            line = spill_;
            lineInSpill_ = true;
            return spill_.empty() ? Result::End : Result::Line;
        }
        char* begin = text_ + next_;
        char* limit = text_ + available_;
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
        next_ = static_cast<std::size_t>(p - text_);
        FollowNextInMasks();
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
