// Text-mode reading and writing, the same on every platform: on reading
// a Ctrl-Z byte ends the input, LF ends a line, and a CR byte is dropped
// wherever it stands, unless the reader is asked to end a line at each CR
// that no LF follows (lone CRs, below); on writing every LF becomes CR LF.
// Both work in large blocks over a byte source or sink, so the rules can be
// exercised in memory as well as on files.
//
// How the reader finds a line:
// - Blocks. The source is read a block at a time (the run picks the size,
//   256 KiB at most). Nothing after a Ctrl-Z in a block counts as text, and
//   the kLinePadding bytes after the text are filled with an LF and bytes
//   that count as nothing, so every chunk may be looked at whole.
// - Masks. Each block is looked at once, in chunks of kChunkSize bytes
//   (line_finder.h, sixteen bytes at a time with SSE2): one 64-bit mask of
//   its LF bytes per chunk, and two facts about the whole block, whether it
//   holds a NUL byte and whether some CR in it stands anywhere but right
//   before an LF.
// - The fast path (ReadLine, inline). In a block whose CRs all stand before
//   an LF, a line is the bytes from the last line's end to the next LF bit,
//   less a CR before it: a view into the block, nothing copied or written.
// - The rare ways (ReadOtherLine). A block with a CR elsewhere has the CRs
//   of each line squeezed out in place; a line that runs past its block is
//   gathered in a spill string across blocks, up to kLongestLine bytes,
//   beyond which the read fails. The end of the source ends the last line.
// - Lone CRs (the reading by content). Asked to, the reader ends a line at
//   every CR that no LF follows, instead of dropping it; a run of CRs
//   right before an LF (CR LF, CR CR LF) is one line end. A block that
//   ends in CRs reads on for the byte after them, or hands them to the
//   next block (a block of CRs alone has them counted), so that the rule
//   does not depend on where a read stops.
//   Only blocks with such a CR take this way.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "text/byte_io.h"
#include "text/line_finder.h"  // kChunkSize

// The room the reader leaves after the text of its block, so that the
// look at a whole chunk never reads past it.
inline constexpr std::size_t kLinePadding = 64;

// A line's text up to its first NUL byte (all of it when it has none).
// A line the reader hands out never holds an LF, which ends it. Not inline:
// the record loop asks it only of the rare line that may hold a NUL.
std::string_view TextBeforeNul(std::string_view line);

class TextReader {
public:
    enum class Result { Line, End, Error };

    // Reads `source`, blockSize bytes at a time; `loneCrEndsLine` as above.
    explicit TextReader(ByteSource& source, std::size_t blockSize = 1 << 16, bool loneCrEndsLine = false);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // The next line's text, without its end (LF or CR LF), however long it
    // is. A last line without LF comes whole; after it, End. An empty text
    // is therefore always a line that had its LF. The view stays valid
    // until the next call.
    Result ReadLine(std::string_view& line) {
        // The usual case: a line that ends in the current block, of a block
        // whose CR bytes all stand before an LF. Nothing is written into the
        // block: the line is soon copied out in wide pieces, which would
        // have to wait for such a store to land. Earns (callgrind, -r 25,
        // bench/make_srt.cpp's files, by content) 114M -> 73.7M instructions
        // on 10 MiB, 896K -> 696K on 50 KB, over ReadOtherLine for every
        // line; TextReader.LinesAcrossChunksAndBlocks holds the two alike.
        std::size_t lf;
        if (crOnlyBeforeLf_ && FindLf(lf)) {
            const char* begin = text_ + next_;
            const char* end = text_ + lf;
            // CR LF. The byte before an empty line is the LF before it, or
            // the one before the block (kept no CR), so it is never taken.
            if (end[-1] == '\r') --end;
            line = std::string_view(begin, static_cast<std::size_t>(end - begin));
            next_ = lf + 1;
            lineInSpill_ = false;
            return Result::Line;
        }
        return ReadOtherLine(line);
    }

    // False when the last line surely holds no NUL byte (its block had none),
    // so that no NUL ends its text early.
    bool LineMayHoldNul() const { return nulInBlock_ || lineInSpill_; }

    // The longest line text (CR bytes left out) handed out: far above any
    // subtitle, and small enough that an input without line ends, such as
    // an endless device, fails soon and in little memory. A longer line is
    // a read error, after which LineTooLong() tells why.
    static constexpr std::size_t kLongestLine = std::size_t{16} << 20;
    bool LineTooLong() const { return lineTooLong_; }

    // Told of each line a lone CR ends (only when asked to), before the
    // line is handed out; told only on the rare way, so that the usual
    // line pays nothing for it.
    class LoneCrListener {
    public:
        virtual void LoneCrEndsLine() = 0;

    protected:
        ~LoneCrListener() = default;
    };
    void TellLoneCrs(LoneCrListener* listener) { loneCrListener_ = listener; }

    // Offset in the source of the next byte not yet taken, CR bytes counted.
    std::int64_t Position() const { return blockStart_ + static_cast<std::int64_t>(next_); }

private:
    static constexpr std::size_t kChunk = kChunkSize;  // bytes per LF mask
    // Room after the bytes read: the last chunk is looked at whole, and
    // lines are copied out in pieces that may reach that far past their end.
    static constexpr std::size_t kRoom = kLinePadding;
    static_assert(kRoom >= kChunk, "the chunk after the text is looked at whole");

    // The next LF of the block at or after next_, from the block's LF masks;
    // false when the block has none left.
    bool FindLf(std::size_t& lf) {
        std::uint64_t bits = lfBits_;
        std::size_t chunk = chunk_;
        while (bits == 0) {  // no LF left in this chunk: on to the next
            if (chunk + 1 >= chunkCount_) return false;
            bits = masks_[++chunk];
        }
        chunk_ = chunk;
        lf = chunk * kChunk + static_cast<std::size_t>(std::countr_zero(bits));
        lfBits_ = bits & (bits - 1);
        return true;
    }

    Result ReadOtherLine(std::string_view& line);
    bool TakePiece(char*& begin, char*& end);
    bool EndAtLoneCr(char* begin, std::size_t lf, bool lfFound, char*& end);
    bool Spill(const char* begin, const char* end);
    Result LastLine(std::string_view& line);
    Result OwedLine(std::string_view& line);
    bool Refill();  // false at the end or on an error (see error_)
    bool FillBlock(std::size_t& size);
    bool ReadSource(std::size_t& size);
    bool HandsOnEndingCrs(std::size_t size) const;
    void SettleCountedCrs(std::size_t size);
    void LookAtBlock(std::size_t size);

    ByteSource& source_;
    // Left uninitialised: every byte and mask is written before it is
    // read, and a short input then touches only the memory it needs.
    const std::size_t readSize_;
    std::unique_ptr<char[]> blockBytes_;  // a byte before the text, kRoom bytes longer than a read
    std::unique_ptr<std::uint64_t[]> blockMasks_;
    char* text_ = nullptr;                // the block's text
    std::uint64_t* masks_ = nullptr;      // its LF masks
    std::size_t chunk_ = 0;      // the chunk holding next_
    std::size_t chunkCount_ = 0;
    std::uint64_t lfBits_ = 0;   // the LFs of chunk_ at or after next_
    bool crOnlyBeforeLf_ = false;  // the block's CR bytes all stand before an LF
    bool lineInSpill_ = false;
    std::string spill_;          // a line that began in an earlier block
    std::size_t next_ = 0;       // first byte of the block not yet taken
    std::size_t available_ = 0;  // bytes of the block that belong to the text
    bool stopByteSeen_ = false;  // a Ctrl-Z ended the current block
    bool nulInBlock_ = false;
    bool ended_ = false;
    bool error_ = false;
    const bool loneCrEndsLine_;
    bool sourceEnded_ = false;     // the source gave 0; blocks of carried CRs may still follow
    std::size_t carriedCrs_ = 0;   // CRs that ended a block, put at the start of the next
    std::uint64_t countedCrs_ = 0;  // the CRs of blocks that held nothing else, not yet known lone
    // Line ends of such CRs, known lone, not yet handed out; blockStart_
    // stands that many bytes back meanwhile, at the line end handed out last.
    std::uint64_t owedCrEnds_ = 0;
    LoneCrListener* loneCrListener_ = nullptr;
    bool lineTooLong_ = false;
    std::int64_t blockStart_ = 0;  // offset in the source of the block's first byte
};

class TextWriter {
public:
    explicit TextWriter(ByteSink& sink, std::size_t blockSize = 1 << 16);

    // Buffers `text` with every LF written as CR LF.
    void Write(std::string_view text);
    // Buffers `bytes` as they are, an LF in them included: for a text known
    // to hold no LF (a line cut at its end), which needs no search, and for
    // bytes meant to be written raw (a part's header).
    void WriteAsIs(std::string_view bytes) { Put(bytes.data(), bytes.size()); }
    // Where `size` bytes without LF may be put in place, or nullptr when the
    // block has less room left; Advance then takes what was put there. For
    // a text made up piece by piece, which a copy would load back in wide
    // pieces before the small stores that made it had reached memory.
    char* Room(std::size_t size) { return capacity_ - used_ >= size ? block_.get() + used_ : nullptr; }
    void Advance(std::size_t size) { used_ += size; }
    // One character that is not an LF.
    void WriteCharacter(char c) {
        if (used_ == capacity_) {
            PutAcrossBlocks(&c, 1);
        } else {
            block_[used_++] = c;
        }
    }
    // The line end, CR LF.
    void WriteLineEnd() { Put("\r\n", 2); }

    // Hands everything buffered to the sink. False once any write failed;
    // after a failure nothing more reaches the sink.
    bool Flush();
    bool Failed() const { return failed_; }
    // Goes on into another sink; everything before must have been flushed.
    void SwitchTo(ByteSink& sink) { sink_ = &sink; }

private:
    void Put(const char* data, std::size_t size) {
        if (size <= capacity_ - used_) {  // the usual case: room in the block
            std::memcpy(block_.get() + used_, data, size);
            used_ += size;
        } else {
            PutAcrossBlocks(data, size);
        }
    }
    void PutAcrossBlocks(const char* data, std::size_t size);

    ByteSink* sink_;
    const std::size_t capacity_;
    std::unique_ptr<char[]> block_;  // uninitialised: only what was put in is written out
    std::size_t used_ = 0;
    bool failed_ = false;
};
