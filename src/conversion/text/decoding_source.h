// The bytes of an input file as the text reader expects them: UTF-16 and
// UTF-32 text decoded into UTF-8, and so is the text of an 8-bit code page
// when one is given; a byte-order mark dropped, and lone CRs made line ends
// in a file whose lines end in CR alone. Every other input passes byte for
// byte.
//
// The first Read looks at the start of the input before it hands anything
// out: up to the look-ahead (kLookAhead bytes unless told) is read ahead and
// then served from memory.
//
// The encoding, from the first bytes:
//   FF FE 00 00   UTF-32 little-endian (not UTF-16 LE and a U+0000)
//   00 00 FE FF   UTF-32 big-endian
//   FF FE         UTF-16 little-endian
//   FE FF         UTF-16 big-endian
//   EF BB BF      UTF-8: the mark is dropped, the rest passes as it is
// A mark, or UTF-16 known by its first line, wins over a code page given
// for the input (Findings tell that the code page was set aside). Else the
// text of a code page given is decoded through its table; a byte the page
// leaves undefined becomes U+FFFD, counted as the invalid sequences are.
// Without a mark, UTF-16 is known by its first line. The 16-bit units from
// the start up to the first line end (an LF or CR unit) after a character,
// or the first kSniffUnits units if no line end comes sooner (no more than
// the look-ahead holds), hold a character, are at least two, and every one
// has a NUL byte in its high half and none in its low half: 31 00 0D 00
// 0A 00 ("1", CR LF) is little-endian, 00 31 00 0A big-endian, 00 0A 00 0A
// (line ends alone) neither. No 8-bit or UTF-8 text has that shape.
// UTF-32 without a mark is not looked for: it passes as bytes.
// Decoded text is written as UTF-8 without a mark. A lone surrogate, a code
// point above U+10FFFF, a UTF-32 unit in the surrogate range and a unit cut
// off by the end become U+FFFD (EF BF BD), each counted.
//
// Line ends, counted in the decoded text of the look-ahead: a CR not
// followed by an LF is a lone CR (one at the end, whose next byte is not
// known yet, does not count); every LF counts, CR LF included. When lone
// CRs are at least two and more than four times the LFs, the lines end in
// CR: every CR not followed by an LF becomes an LF (a stray CR LF among
// them stays as it is). Otherwise LF and CR LF pass
// unchanged, and so does a lone CR, which the text reader drops.
//
// The window's reading by position asks for less (DecodingRule::Window):
// only a file that begins with a UTF-16 or UTF-32 mark is decoded (a UTF-8
// mark and a file without mark pass as bytes), and lone CRs become LFs only
// when the look-ahead holds at least two CRs and no LF at all, so that
// every file with LF or CR LF ends reads byte for byte as ever.
//
// Ctrl-Z and NUL pass like any other character (U+001A as 1A, U+0000 as 00).
// Memory is two fixed buffers, whatever the size of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "text/byte_characters.h"
#include "text/byte_io.h"

enum class TextEncoding {
    Bytes,
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian,
    CodePage,  // the 8-bit code page given
};


enum class DecodingRule { ByContent, Window };

// For messages: "UTF-8", "UTF-16 (little-endian)", "UTF-32 (big-endian)"...
const char* EncodingName(TextEncoding encoding);

struct InputFindings {
    // Bytes: passed byte for byte (UTF-8 without a mark, the 8-bit code pages).
    TextEncoding encoding = TextEncoding::Bytes;
    bool byteOrderMark = false;         // a mark was found and dropped (a UTF-8 one too)
    bool codePageSetAside = false;      // a code page was given, but the mark won
    bool crOnlyLineEnds = false;        // lone CRs were taken as line ends
    std::int64_t invalidSequences = 0;  // replaced by U+FFFD, so far
};

class DecodingSource : public ByteSource {
public:
    static constexpr std::size_t kLookAhead = 1 << 16;
    static constexpr std::size_t kSniffUnits = 256;

    // Reads `raw`, looking `lookAhead` bytes ahead (at least 4) and at most
    // that much at a time; `codePage`, when given, the input's own.
    explicit DecodingSource(ByteSource& raw, std::size_t lookAhead = kLookAhead,
                            DecodingRule rule = DecodingRule::ByContent, const ByteCharacters* codePage = nullptr);
    DecodingSource(const DecodingSource&) = delete;
    DecodingSource& operator=(const DecodingSource&) = delete;

    // As ByteSource::Read: bytes given (never 0 before the end), 0 at the
    // end, -1 once the raw source failed.
    std::int64_t Read(char* buffer, std::size_t size) override;

    // Reads and looks at the start of the input, if that is not done yet;
    // the first Read does it anyway. Findings are known from then on (the
    // count of invalid sequences grows as the input is read).
    void LookAtStart();
    const InputFindings& Findings() const { return findings_; }

    // About how many bytes the text of a raw input of `rawSize` bytes
    // comes to once decoded, for a percentage of progress: by the encoding
    // found, so once the start has been looked at.
    std::int64_t DecodedSizeOf(std::int64_t rawSize) const;

    // Where in the decoded text the U+FFFD replacements stand that the
    // reader has not been told of: the offset of the first, in decoded
    // bytes from the start; false when there is none. Kept only from the
    // decoded text not yet handed out, so a few at most.
    bool NextReplacement(std::int64_t& offset) const {
        if (replacementsAt_.empty()) return false;
        offset = replacementsAt_.front();
        return true;
    }
    void DropReplacement() { replacementsAt_.pop_front(); }
    // Whether to keep them at all: only a reader that drops them may ask.
    void KeepReplacements() { keepReplacements_ = true; }

private:
    bool Decodes() const { return findings_.encoding > TextEncoding::Utf8; }
    bool Buffered() const { return Decodes() || findings_.crOnlyLineEnds; }
    void ReadRaw();            // once into raw_ after what it holds
    void Convert();            // raw_ into text_, as far as whole units go
    char* ConvertUtf16(const unsigned char*& p, const unsigned char* end, char* out, bool little);
    enum class SurrogateHalf { Paired, NotReadYet, Lone };
    SurrogateHalf PairedSurrogate(const unsigned char*& p, const unsigned char* end, bool little,
                                  std::uint32_t& c) const;
    char* ConvertUtf32(const unsigned char*& p, const unsigned char* end, char* out, bool little);
    char* ConvertCodePage(const unsigned char*& p, const unsigned char* end, char* out);
    char* PutReplacement(char* out);
    void TranslateLoneCrs();   // in text_, holding back a CR at its end
    bool Refill();             // text_ from the next raw bytes; false when none came
    void Serve(const char* data, std::size_t size) { next_ = data; left_ = size; }

    ByteSource& source_;
    const std::size_t lookAhead_;
    const DecodingRule rule_;
    const ByteCharacters* const codePage_;
    InputFindings findings_;
    bool started_ = false;
    bool ended_ = false;   // the raw source gave 0
    bool failed_ = false;  // the raw source gave -1
    // Raw bytes read ahead or still to decode; left uninitialised, as every
    // byte is written before it is read.
    std::unique_ptr<char[]> raw_;
    std::size_t rawBegin_ = 0;
    std::size_t rawEnd_ = 0;
    // The decoded text (only when decoding or translating line ends).
    std::unique_ptr<char[]> text_;
    std::size_t textEnd_ = 0;
    bool heldCr_ = false;  // a CR ended the last text; its next byte is not known yet
    std::int64_t textStart_ = 0;  // the decoded offset of text_[0]
    std::deque<std::int64_t> replacementsAt_;
    bool keepReplacements_ = false;
    const char* next_ = nullptr;  // what is ready to hand out
    std::size_t left_ = 0;
};
