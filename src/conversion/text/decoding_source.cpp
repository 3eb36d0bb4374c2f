#include "text/decoding_source.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/line_finder.h"  // CountLineEndBytes
#include "utf8.h"

using namespace std::literals;

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::uint32_t kReplacement = 0xFFFD;
// Text room for a read of `rawSize` bytes: two raw bytes give at most three
// of UTF-8 (four give four), a held CR one more, and the units cut off by the
// end at most two replacements; a byte of a code page gives at most three.
constexpr std::size_t TextCapacity(std::size_t rawSize, bool codePage) {
    return 1 + (codePage ? rawSize * 3 : rawSize / 2 * 3) + 8;
}

using Byte = unsigned char;

bool IsSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::uint32_t Unit16(const Byte* p, bool little) {
    return little ? p[0] | std::uint32_t(p[1]) << 8 : std::uint32_t(p[0]) << 8 | p[1];
}

std::uint32_t Unit32(const Byte* p, bool little) {
    return little ? p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24
                  : std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The first line as 16-bit units of one byte order, by the rule in the header.
bool FirstLineIsUtf16(const Byte* bytes, std::size_t size, bool little) {
    const std::size_t units = std::min(size / 2, DecodingSource::kSniffUnits);
    std::size_t seen = 0;
    bool character = false;  // line ends before the first character do not end the line
    for (std::size_t i = 0; i < units; ++i) {
        const Byte low = bytes[2 * i + (little ? 0 : 1)];
        const Byte high = bytes[2 * i + (little ? 1 : 0)];
        if (high != 0 || low == 0) return false;
        ++seen;
        const bool lineEnd = low == kLf || low == kCr;
        if (lineEnd && character) break;
        character = character || !lineEnd;
    }
    return character && seen >= 2;
}

// The encoding of an input that starts with `bytes`, and the size of its mark.
TextEncoding EncodingOf(const Byte* bytes, std::size_t size, std::size_t& mark, DecodingRule rule, bool codePage) {
    const struct {
        std::string_view bytes;
        TextEncoding encoding;
    } marks[] = {  // the UTF-32 LE mark first: it begins with the UTF-16 LE one
        {"\xFF\xFE\0\0"sv, TextEncoding::Utf32LittleEndian},
        {"\0\0\xFE\xFF"sv, TextEncoding::Utf32BigEndian},
        {"\xFF\xFE"sv, TextEncoding::Utf16LittleEndian},
        {"\xFE\xFF"sv, TextEncoding::Utf16BigEndian},
        {"\xEF\xBB\xBF"sv, TextEncoding::Utf8},
    };
    const std::string_view start(reinterpret_cast<const char*>(bytes), size);
    const bool window = rule == DecodingRule::Window;
    for (const auto& m : marks) {
        if (window && !codePage && m.encoding == TextEncoding::Utf8) continue;
        if (start.substr(0, m.bytes.size()) == m.bytes) {
            mark = m.bytes.size();
            return m.encoding;
        }
    }
    mark = 0;
    if (!window) {
        // No 8-bit text has that shape, so it wins over a code page too.
        if (FirstLineIsUtf16(bytes, size, true)) return TextEncoding::Utf16LittleEndian;
        if (FirstLineIsUtf16(bytes, size, false)) return TextEncoding::Utf16BigEndian;
    }
    return codePage ? TextEncoding::CodePage : TextEncoding::Bytes;
}

// The line ends of a text's start (`complete`: the whole input), by the rule in the header.
bool LinesEndInCr(const char* text, std::size_t size, bool complete, DecodingRule rule) {
    if (rule == DecodingRule::Window)
        return std::memchr(text, kLf, size) == nullptr && std::count(text, text + size, kCr) >= 2;
    // Lone CRs are among the CRs: where these are too few, as in a text of
    // CR LF or LF line ends, the bytes need no look one by one.
    const LineEndCounts counts = CountLineEndBytes(text, size);
    if (counts.crs < 2 || counts.crs <= 4 * counts.lfs) return false;
    std::int64_t loneCrs = 0;
    std::int64_t lfs = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == kLf) {
            ++lfs;
        } else if (text[i] == kCr && (i + 1 < size ? text[i + 1] != kLf : complete)) {
            ++loneCrs;
        }
    }
    return loneCrs >= 2 && loneCrs > 4 * lfs;
}

}  // namespace

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Bytes: return "8-bit or UTF-8";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16LittleEndian: return "UTF-16 (little-endian)";
    case TextEncoding::Utf16BigEndian: return "UTF-16 (big-endian)";
    case TextEncoding::Utf32LittleEndian: return "UTF-32 (little-endian)";
    case TextEncoding::Utf32BigEndian: return "UTF-32 (big-endian)";
    case TextEncoding::CodePage: return "the code page given";
    }
    return "?";
}

DecodingSource::DecodingSource(ByteSource& raw, std::size_t lookAhead, DecodingRule rule,
                               const ByteCharacters* codePage)
    : source_(raw), lookAhead_(std::max<std::size_t>(lookAhead, 4)), rule_(rule), codePage_(codePage) {}

std::int64_t DecodingSource::DecodedSizeOf(std::int64_t rawSize) const {
    switch (findings_.encoding) {
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian: return rawSize / 2;
    case TextEncoding::Utf32LittleEndian:
    case TextEncoding::Utf32BigEndian: return rawSize / 4;
    default: return rawSize;
    }
}

void DecodingSource::LookAtStart() {
    if (started_) return;
    started_ = true;
    raw_.reset(new char[lookAhead_]);
    while (rawEnd_ < lookAhead_ && !ended_ && !failed_) ReadRaw();

    std::size_t mark = 0;
    findings_.encoding =
        EncodingOf(reinterpret_cast<const Byte*>(raw_.get()), rawEnd_, mark, rule_, codePage_ != nullptr);
    findings_.byteOrderMark = mark > 0;
    findings_.codePageSetAside = codePage_ != nullptr && findings_.encoding != TextEncoding::CodePage;
    rawBegin_ = mark;
    const std::size_t capacity = TextCapacity(lookAhead_, findings_.encoding == TextEncoding::CodePage);

    if (Decodes()) {
        text_.reset(new char[capacity]);
        Convert();
        findings_.crOnlyLineEnds = LinesEndInCr(text_.get(), textEnd_, ended_, rule_);
    } else {
        findings_.crOnlyLineEnds = LinesEndInCr(raw_.get() + rawBegin_, rawEnd_ - rawBegin_, ended_, rule_);
        if (findings_.crOnlyLineEnds) {
            text_.reset(new char[capacity]);
            Convert();
        }
    }
    if (Buffered()) {
        if (findings_.crOnlyLineEnds) TranslateLoneCrs();
        Serve(text_.get(), textEnd_);
    } else {
        Serve(raw_.get() + rawBegin_, rawEnd_ - rawBegin_);
        rawBegin_ = rawEnd_;
    }
}

std::int64_t DecodingSource::Read(char* buffer, std::size_t size) {
    LookAtStart();
    if (left_ == 0) {
        if (!Buffered()) {  // the usual case, once the start is handed out: straight through
            if (ended_ || failed_) return failed_ ? -1 : 0;
            const std::int64_t got = source_.Read(buffer, size);
            if (got <= 0) (got < 0 ? failed_ : ended_) = true;
            return got;
        }
        if (!Refill()) return failed_ ? -1 : 0;
    }
    const std::size_t given = std::min(size, left_);
    std::memcpy(buffer, next_, given);
    next_ += given;
    left_ -= given;
    return static_cast<std::int64_t>(given);
}

void DecodingSource::ReadRaw() {
    if (rawBegin_ > 0) {  // what is left is part of a unit: it goes first
        std::memmove(raw_.get(), raw_.get() + rawBegin_, rawEnd_ - rawBegin_);
        rawEnd_ -= rawBegin_;
        rawBegin_ = 0;
    }
    const std::int64_t got = source_.Read(raw_.get() + rawEnd_, lookAhead_ - rawEnd_);
    if (got <= 0) {
        (got < 0 ? failed_ : ended_) = true;
    } else {
        rawEnd_ += static_cast<std::size_t>(got);
    }
}

bool DecodingSource::Refill() {
    do {  // again when all that came was a CR held back
        textStart_ += static_cast<std::int64_t>(textEnd_);
        textEnd_ = 0;
        std::size_t held = 0;
        if (heldCr_) {
            text_[0] = kCr;
            textEnd_ = held = 1;
            heldCr_ = false;
        }
        while (textEnd_ <= held && !ended_ && !failed_) {
            ReadRaw();
            if (!failed_) Convert();
        }
        if (findings_.crOnlyLineEnds) TranslateLoneCrs();
    } while (textEnd_ == 0 && heldCr_ && !failed_);
    Serve(text_.get(), textEnd_);
    return textEnd_ > 0;
}

void DecodingSource::Convert() {
    const Byte* p = reinterpret_cast<const Byte*>(raw_.get()) + rawBegin_;
    const Byte* const end = reinterpret_cast<const Byte*>(raw_.get()) + rawEnd_;
    char* out = text_.get() + textEnd_;
    switch (findings_.encoding) {
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        out = ConvertUtf16(p, end, out, findings_.encoding == TextEncoding::Utf16LittleEndian);
        break;
    case TextEncoding::Utf32LittleEndian:
    case TextEncoding::Utf32BigEndian:
        out = ConvertUtf32(p, end, out, findings_.encoding == TextEncoding::Utf32LittleEndian);
        break;
    case TextEncoding::CodePage: out = ConvertCodePage(p, end, out); break;
    default:  // bytes whose line ends are translated
        std::memcpy(out, p, static_cast<std::size_t>(end - p));
        out += end - p;
        p = end;
        break;
    }
    if (ended_ && p != end) {  // a unit cut off by the end
        out = PutReplacement(out);
        p = end;
    }
    rawBegin_ = static_cast<std::size_t>(p - reinterpret_cast<const Byte*>(raw_.get()));
    textEnd_ = static_cast<std::size_t>(out - text_.get());
}

// Each 16-bit unit, a surrogate pair as one character. A high surrogate
// whose low half is not read yet stays for the next read; any other lone
// surrogate becomes U+FFFD.
char* DecodingSource::ConvertUtf16(const Byte*& from, const Byte* end, char* out, bool little) {
    const Byte* p = from;  // a copy that stays in a register: a byte put through `out` might change `from`
    while (end - p >= 2) {
        std::uint32_t c = Unit16(p, little);
        p += 2;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (IsSurrogate(c)) {
            const SurrogateHalf half = PairedSurrogate(p, end, little, c);
            if (half == SurrogateHalf::NotReadYet) {
                p -= 2;  // its low half may come with the next read
                break;
            }
            if (half == SurrogateHalf::Lone) {
                out = PutReplacement(out);
                continue;
            }
        }
        out = PutUtf8(out, c);
    }
    from = p;
    return out;
}

// For the surrogate `c` just taken before `p`: Paired when the low half
// follows (taken, and `c` made the character of the pair), NotReadYet when
// it may come with the next read, else Lone.
DecodingSource::SurrogateHalf DecodingSource::PairedSurrogate(const Byte*& p, const Byte* end, bool little,
                                                              std::uint32_t& c) const {
    if (c >= 0xDC00) return SurrogateHalf::Lone;
    if (end - p >= 2 && IsLowSurrogate(Unit16(p, little))) {
        c = 0x10000 + ((c - 0xD800) << 10) + (Unit16(p, little) - 0xDC00);
        p += 2;
        return SurrogateHalf::Paired;
    }
    return end - p < 2 && !ended_ ? SurrogateHalf::NotReadYet : SurrogateHalf::Lone;
}

// Each 32-bit unit; one above U+10FFFF or in the surrogate range becomes U+FFFD.
char* DecodingSource::ConvertUtf32(const Byte*& from, const Byte* end, char* out, bool little) {
    const Byte* p = from;  // a copy that stays in a register: a byte put through `out` might change `from`
    while (end - p >= 4) {
        const std::uint32_t c = Unit32(p, little);
        p += 4;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c > 0x10FFFF || IsSurrogate(c)) {
            out = PutReplacement(out);
        } else {
            out = PutUtf8(out, c);
        }
    }
    from = p;
    return out;
}

// Each byte through the code page's table: ASCII as it is (every page of
// the list keeps it), the rest as UTF-8, an undefined byte as U+FFFD.
char* DecodingSource::ConvertCodePage(const Byte*& p, const Byte* end, char* out) {
    const ByteCharacters& characters = *codePage_;
    for (; p != end; ++p) {
        const std::int32_t c = characters[*p];
        if (c >= 0 && c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c >= 0) {
            out = PutUtf8(out, static_cast<std::uint32_t>(c));
        } else {
            out = PutReplacement(out);
        }
    }
    return out;
}

// U+FFFD in place of what does not decode, counted, and its place kept
// when asked for.
char* DecodingSource::PutReplacement(char* out) {
    if (keepReplacements_) replacementsAt_.push_back(textStart_ + (out - text_.get()));
    ++findings_.invalidSequences;
    return PutUtf8(out, kReplacement);
}

void DecodingSource::TranslateLoneCrs() {
    char* p = text_.get();
    char* const end = p + textEnd_;
    while ((p = static_cast<char*>(std::memchr(p, kCr, static_cast<std::size_t>(end - p)))) != nullptr) {
        if (p + 1 == end) {
            if (ended_) {
                *p = kLf;
            } else {  // an LF may follow in the next read
                heldCr_ = true;
                --textEnd_;
            }
            break;
        }
        if (p[1] != kLf) *p = kLf;
        ++p;
    }
}
