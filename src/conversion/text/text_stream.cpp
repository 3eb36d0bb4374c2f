#include "text/text_stream.h"

#include <algorithm>
#include <cstring>

#include "text/line_finder.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

constexpr std::size_t ChunkCount(std::size_t size) { return (size + kChunkSize - 1) / kChunkSize; }

// Drops every CR of [begin, end) in place; gives the new end.
char* SqueezeOutCrs(char* begin, char* end) {
    char* kept = static_cast<char*>(std::memchr(begin, kCr, static_cast<std::size_t>(end - begin)));
    if (kept == nullptr) return end;
    for (const char* p = kept + 1; p < end; ++p)
        if (*p != kCr) *kept++ = *p;
    return kept;
}

// Where a run of CRs before an LF begins (the line's text ends there).
char* FirstCrOrEnd(char* begin, char* end) {
    char* cr = static_cast<char*>(std::memchr(begin, kCr, static_cast<std::size_t>(end - begin)));
    return cr != nullptr ? cr : end;
}

}  // namespace

TextReader::TextReader(ByteSource& source, std::size_t blockSize, bool loneCrEndsLine)
    : source_(source),
      readSize_(blockSize > 0 ? blockSize : 1),
      blockBytes_(new char[1 + readSize_ + kRoom]),
      blockMasks_(new std::uint64_t[ChunkCount(readSize_)]),
      loneCrEndsLine_(loneCrEndsLine) {
    blockBytes_[0] = '\0';  // no CR: the fast path looks before an empty line
    text_ = blockBytes_.get() + 1;
    masks_ = blockMasks_.get();
}

bool TextReader::Refill() {
    if (ended_ || error_) return false;
    if (stopByteSeen_) {
        ended_ = true;
        return false;
    }
    blockStart_ += static_cast<std::int64_t>(next_);  // the whole block before was taken
    next_ = 0;
    available_ = 0;
    std::size_t size = 0;
    if (!FillBlock(size)) return false;
    if (countedCrs_ > 0) SettleCountedCrs(size);
    if (size == 0) {
        ended_ = true;
        return false;
    }
    LookAtBlock(size);
    return true;
}

// The block's text into text_, its `size` bytes: the CRs carried from the
// block before, then what the source gives. False on a read error.
bool TextReader::FillBlock(std::size_t& size) {
    for (;;) {
        size = carriedCrs_;
        std::memset(text_, kCr, carriedCrs_);
        carriedCrs_ = 0;
        if (!ReadSource(size)) return false;
        if (!HandsOnEndingCrs(size)) return true;
        // A full block that ends in CRs hands them on; one of CRs alone has
        // them counted, and the next is read.
        std::size_t crs = 0;
        while (crs < size && text_[size - 1 - crs] == kCr) ++crs;
        if (crs < size) {
            carriedCrs_ = crs;
            size -= crs;
            return true;
        }
        countedCrs_ += size;
        blockStart_ += static_cast<std::int64_t>(size);
    }
}

// Reads into text_ after its `size` bytes until the block is full, the
// source ends or a Ctrl-Z comes (nothing from it on is text). False on a
// read error.
bool TextReader::ReadSource(std::size_t& size) {
    while (!sourceEnded_ && size < readSize_) {
        const std::int64_t got = source_.Read(text_ + size, readSize_ - size);
        if (got < 0) {
            error_ = true;
            return false;
        }
        if (got == 0) {
            sourceEnded_ = true;
            break;
        }
        const std::size_t from = size;
        size += static_cast<std::size_t>(got);
        if (const void* stop = std::memchr(text_ + from, kCtrlZ, size - from)) {
            size = static_cast<std::size_t>(static_cast<const char*>(stop) - text_);
            stopByteSeen_ = true;
            break;
        }
        // A CR at the end may be a CR LF's: read on to see the byte after it.
        if (!loneCrEndsLine_ || text_[size - 1] != kCr) break;
    }
    return true;
}

// Whether the `size` bytes read end in CRs whose next byte is still to
// come, when lone CRs end lines.
bool TextReader::HandsOnEndingCrs(std::size_t size) const {
    return loneCrEndsLine_ && !sourceEnded_ && !stopByteSeen_ && size > 0 && text_[size - 1] == kCr;
}

// The counted CRs' run ends at the first byte of the block that is no CR:
// with an LF, one line end; else each of them ends a line of its own.
void TextReader::SettleCountedCrs(std::size_t size) {
    std::size_t k = 0;
    while (k < size && text_[k] == kCr) ++k;
    if (k == size || text_[k] != kLf) {
        owedCrEnds_ = countedCrs_;
        blockStart_ -= static_cast<std::int64_t>(countedCrs_);
    }
    countedCrs_ = 0;
}

// The masks of a block of `size` bytes. Chunks are looked at whole, so the
// chunk past the text is filled with bytes that count as nothing, after an
// LF: a CR that is the text's last byte may have its LF in the next block
// (that line spans blocks and has its CRs squeezed out anyway). The LF put
// there is taken out of the masks again.
void TextReader::LookAtBlock(std::size_t size) {
    std::memset(text_ + size, 'x', kRoom);
    text_[size] = kLf;
    available_ = size;
    chunkCount_ = ChunkCount(size);
    const ChunkFindings found = LookAtChunks(text_, chunkCount_, masks_);
    if (size % kChunk != 0) masks_[chunkCount_ - 1] &= ~(std::uint64_t{1} << (size % kChunk));
    nulInBlock_ = found.nul;
    crOnlyBeforeLf_ = !found.crAlone && owedCrEnds_ == 0;
    chunk_ = 0;
    lfBits_ = masks_[0];
}

// A line of a block with a CR that stands alone, or one that spans blocks:
// its CR bytes are squeezed out in place. Only a line that spans blocks is
// copied.
TextReader::Result TextReader::ReadOtherLine(std::string_view& line) {
    spill_.clear();
    if (owedCrEnds_ > 0) return OwedLine(line);  // an empty one
    lineInSpill_ = false;
    for (;;) {
        if (next_ == available_ && !Refill()) return LastLine(line);
        if (owedCrEnds_ > 0) return OwedLine(line);  // the line so far, ended by the first counted CR
        char* begin = nullptr;
        char* end = nullptr;
        const bool ended = TakePiece(begin, end);
        if (ended && spill_.empty()) {
            line = std::string_view(begin, static_cast<std::size_t>(end - begin));
            return Result::Line;
        }
        if (!Spill(begin, end)) return Result::Error;
        if (ended) {
            line = spill_;
            lineInSpill_ = true;
            return Result::Line;
        }
    }
}

// The line's bytes in this block, from next_ on: [begin, end), less its
// CRs. True when its end is in the block (an LF, or a lone CR that ends it).
bool TextReader::TakePiece(char*& begin, char*& end) {
    std::size_t lf = available_;
    const std::size_t chunkBefore = chunk_;
    const std::uint64_t lfBitsBefore = lfBits_;
    const bool lfFound = FindLf(lf);
    begin = text_ + next_;
    if (loneCrEndsLine_ && EndAtLoneCr(begin, lf, lfFound, end)) {
        // The LF found, if any, is the next line's: looked for again from here.
        chunk_ = chunkBefore;
        lfBits_ = lfBitsBefore;
        next_ = static_cast<std::size_t>(end - text_) + 1;
        return true;
    }
    end = loneCrEndsLine_ ? FirstCrOrEnd(begin, text_ + lf) : SqueezeOutCrs(begin, text_ + lf);
    next_ = lfFound ? lf + 1 : available_;
    return lfFound;
}

// Adds [begin, end) to the line gathered across blocks; false, and the
// read failed, when that makes it longer than kLongestLine.
bool TextReader::Spill(const char* begin, const char* end) {
    const std::size_t size = spill_.size() + static_cast<std::size_t>(end - begin);
    if (size > kLongestLine) {
        // Nothing more is handed out, not even the block's later lines.
        lineTooLong_ = error_ = true;
        next_ = available_;
        crOnlyBeforeLf_ = false;
        return false;
    }
    // Past a MiB a line gets all the room it may take at once: each step
    // of growing by doubling would hold the old copy beside the new one.
    if (size > spill_.capacity() && size > (std::size_t{1} << 20)) spill_.reserve(kLongestLine);
    spill_.append(begin, end);
    return true;
}

// What is left once the source has nothing more: a read error, a line a
// counted CR ends, the line gathered so far, or the end.
TextReader::Result TextReader::LastLine(std::string_view& line) {
    if (error_) return Result::Error;
    if (owedCrEnds_ > 0) return OwedLine(line);
    line = spill_;
    lineInSpill_ = true;
    return spill_.empty() ? Result::End : Result::Line;
}

// A line ended by a CR of the blocks that held CRs alone: the text
// gathered so far, then empty ones.
TextReader::Result TextReader::OwedLine(std::string_view& line) {
    --owedCrEnds_;
    ++blockStart_;
    line = spill_;
    lineInSpill_ = true;
    if (loneCrListener_) loneCrListener_->LoneCrEndsLine();
    return Result::Line;
}

// Whether a CR before the LF at `lf` (or before the end of the block's
// text) ends the line at `begin` on its own: one that neither an LF nor a
// run of CRs and an LF follows. `end` is then that CR.
bool TextReader::EndAtLoneCr(char* begin, std::size_t lf, bool lfFound, char*& end) {
    char* const limit = text_ + lf;
    char* cr = static_cast<char*>(std::memchr(begin, kCr, static_cast<std::size_t>(limit - begin)));
    if (cr == nullptr) return false;
    const char* after = cr;
    while (after < limit && *after == kCr) ++after;
    if (after == limit && lfFound) return false;  // CR LF, or CR CR LF: the LF ends the line
    end = cr;
    if (loneCrListener_) loneCrListener_->LoneCrEndsLine();
    return true;
}

TextWriter::TextWriter(ByteSink& sink, std::size_t blockSize)
    : sink_(&sink), capacity_(blockSize > 1 ? blockSize : 2), block_(new char[capacity_]) {}

void TextWriter::PutAcrossBlocks(const char* data, std::size_t size) {
    while (size > 0 && !failed_) {
        if (used_ == capacity_ && !Flush()) return;
        std::size_t n = std::min(size, capacity_ - used_);
        std::memcpy(block_.get() + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
    }
}

void TextWriter::Write(std::string_view text) {
    while (!text.empty()) {
        const void* lf = std::memchr(text.data(), kLf, text.size());
        std::size_t before = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
        Put(text.data(), before);
        if (!lf) return;
        WriteLineEnd();
        text.remove_prefix(before + 1);
    }
}

bool TextWriter::Flush() {
    if (failed_) return false;
    if (used_ > 0 && !sink_->Write(block_.get(), used_)) failed_ = true;
    used_ = 0;
    return !failed_;
}

std::string_view TextBeforeNul(std::string_view line) {
    if (line.empty()) return line;
    const void* nul = std::memchr(line.data(), '\0', line.size());
    if (!nul) return line;
    return line.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
}
