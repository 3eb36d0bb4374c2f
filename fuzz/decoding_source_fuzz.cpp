// The decoding source over any bytes, read in pieces and sizes small enough
// that units, surrogate pairs and CR LF pairs fall across reads.
//   byte 0  size of the pieces the raw source hands out - 1 (low six bits);
//           bit 6: an 8-bit code page given for the input, whose bytes
//           above ASCII are three bytes of UTF-8 each (the most a byte
//           becomes), every seventh undefined
//   byte 1  size of each read - 1 (low six bits)
//   byte 2  look-ahead - 4; 255: the usual one
// The rest is the input. Read so, one byte at a time and all at once, it
// must come out the same, as the rules stated plainly give it for the
// encoding found: byte for byte as bytes, and valid UTF-8 when decoded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/decoding_source.h"
#include "fuzz_check.h"
#include "testing/memory_io.h"

using namespace std::literals;

namespace {

struct Output {
    std::string text;
    InputFindings findings;
};

ByteCharacters TestCodePage() {
    ByteCharacters page;
    for (int b = 0; b < 256; ++b) page[b] = b < 0x80 ? b : b % 7 == 0 ? -1 : 0x800 + b;
    return page;
}
const ByteCharacters kTestCodePage = TestCodePage();

Output ReadThrough(std::string_view input, std::size_t lookAhead, std::size_t piece, std::size_t readSize,
                   const ByteCharacters* codePage) {
    MemorySource raw{std::string(input), piece};
    DecodingSource source(raw, lookAhead, DecodingRule::ByContent, codePage);
    std::vector<char> buffer(readSize);
    Output out;
    std::int64_t got;
    while ((got = source.Read(buffer.data(), readSize)) > 0) {
        FUZZ_CHECK(static_cast<std::size_t>(got) <= readSize);
        out.text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    FUZZ_CHECK(got == 0);
    FUZZ_CHECK(source.Read(buffer.data(), readSize) == 0);  // no more after the end
    out.findings = source.Findings();
    return out;
}

void PutUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The input decoded at once, its mark dropped; invalid units counted. When
// more follows (`complete` false), a unit cut off and a high surrogate at the
// end wait for it.
std::string DecodedPlainly(std::string_view input, bool complete, const InputFindings& found,
                           std::int64_t& invalid) {
    const TextEncoding e = found.encoding;
    const bool wide = e == TextEncoding::Utf32LittleEndian || e == TextEncoding::Utf32BigEndian;
    const bool little = e == TextEncoding::Utf16LittleEndian || e == TextEncoding::Utf32LittleEndian;
    const std::size_t width = wide ? 4 : 2;
    if (found.byteOrderMark) input.remove_prefix(e == TextEncoding::Utf8 ? 3 : width);
    if (e == TextEncoding::Bytes || e == TextEncoding::Utf8) return std::string(input);
    if (e == TextEncoding::CodePage) {
        std::string out;
        for (char b : input) {
            const std::int32_t c = kTestCodePage[static_cast<unsigned char>(b)];
            invalid += c < 0;
            PutUtf8(out, c < 0 ? 0xFFFD : static_cast<std::uint32_t>(c));
        }
        return out;
    }
    std::vector<std::uint32_t> units;
    for (std::size_t i = 0; i + width <= input.size(); i += width) {
        std::uint32_t unit = 0;
        for (std::size_t b = 0; b < width; ++b) {
            const std::uint32_t byte = static_cast<unsigned char>(input[i + b]);
            unit |= byte << 8 * (little ? b : width - 1 - b);
        }
        units.push_back(unit);
    }
    if (!complete && !wide && !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
        units.pop_back();
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (!wide && high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = 0xFFFD;
            ++invalid;
        }
        PutUtf8(out, c);
    }
    if (complete && input.size() % width != 0) {
        PutUtf8(out, 0xFFFD);
        ++invalid;
    }
    return out;
}

bool IsLoneCr(std::string_view text, std::size_t i) {
    return text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) return false;
        std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t piece = (data[0] & 63) + 1;
    const std::size_t readSize = (data[1] & 63) + 1;
    const std::size_t lookAhead = data[2] == 255 ? DecodingSource::kLookAhead : data[2] + std::size_t(4);
    const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);

    const ByteCharacters* codePage = (data[0] & 64) != 0 ? &kTestCodePage : nullptr;
    const Output out = ReadThrough(input, lookAhead, piece, readSize, codePage);
    const Output small = ReadThrough(input, lookAhead, 1, 1, codePage);
    const Output whole = ReadThrough(input, lookAhead, SIZE_MAX, input.size() + 1, codePage);
    FUZZ_CHECK(small.text == out.text && whole.text == out.text);
    const InputFindings& found = out.findings;
    for (const Output* other : {&small, &whole}) {
        FUZZ_CHECK(other->findings.encoding == found.encoding);
        FUZZ_CHECK(other->findings.byteOrderMark == found.byteOrderMark);
        FUZZ_CHECK(other->findings.crOnlyLineEnds == found.crOnlyLineEnds);
        FUZZ_CHECK(other->findings.invalidSequences == found.invalidSequences);
    }

    std::int64_t invalid = 0;
    const std::string decoded = DecodedPlainly(input, true, found, invalid);
    FUZZ_CHECK(found.invalidSequences == invalid);
    FUZZ_CHECK((found.encoding == TextEncoding::CodePage) == (codePage && !found.codePageSetAside));
    if (found.encoding == TextEncoding::Bytes || found.encoding == TextEncoding::CodePage) {
        FUZZ_CHECK((codePage || decoded == input) && !found.byteOrderMark);
        for (std::string_view mark : {"\xFF\xFE"sv, "\xFE\xFF"sv, "\xEF\xBB\xBF"sv, "\0\0\xFE\xFF"sv}) {
            FUZZ_CHECK(input.substr(0, mark.size()) != mark);
        }
    }
    if (found.encoding > TextEncoding::Utf8) FUZZ_CHECK(IsValidUtf8(out.text));

    // Lone CRs against LFs, in what the source looks at first.
    const bool complete = input.size() < lookAhead;  // a full look-ahead does not know its end yet
    std::int64_t ignored = 0;
    const std::string start = DecodedPlainly(input.substr(0, lookAhead), complete, found, ignored);
    std::int64_t loneCrs = 0;
    std::int64_t lfs = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (complete || i + 1 < start.size()) loneCrs += IsLoneCr(start, i);
        lfs += start[i] == '\n';
    }
    FUZZ_CHECK(found.crOnlyLineEnds == (loneCrs >= 2 && loneCrs > 4 * lfs));
    std::string expected = decoded;
    if (found.crOnlyLineEnds) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (IsLoneCr(decoded, i)) expected[i] = '\n';
        }
    }
    FUZZ_CHECK(out.text == expected);
    return 0;
}
