#include "text/decoding_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "testing/memory_io.h"
#include "text/text_stream.h"

using namespace std::literals;

namespace {

constexpr std::size_t kLarge = 1 << 20;
// Raw pieces and read sizes, so that units, surrogate pairs and CR LF pairs
// fall across both kinds of boundary.
const std::size_t kSizes[] = {1, 2, 3, 7, kLarge};

// `text` as the bytes of a file in that encoding (UTF-16 and UTF-32 only),
// after a byte-order mark if `mark`.
std::string Encoded(std::u32string_view text, TextEncoding encoding, bool mark) {
    const bool little =
        encoding == TextEncoding::Utf16LittleEndian || encoding == TextEncoding::Utf32LittleEndian;
    const bool wide = encoding == TextEncoding::Utf32LittleEndian || encoding == TextEncoding::Utf32BigEndian;
    std::string bytes;
    auto put = [&](std::uint32_t unit, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (little ? i : width - 1 - i);
            bytes += static_cast<char>(unit >> shift & 0xFF);
        }
    };
    if (mark) put(0xFEFF, wide ? 4 : 2);
    for (char32_t c : text) {
        if (wide) {
            put(c, 4);
        } else if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10), 2);
            put(0xDC00 + ((c - 0x10000) & 0x3FF), 2);
        } else {
            put(c, 2);
        }
    }
    return bytes;
}

struct Decoded {
    std::string text;
    InputFindings findings;
    std::int64_t last = 0;  // what the read after the text gave
};

// Everything `raw` decodes to, handed out `piece` bytes per raw read and
// taken `readSize` bytes per read.
Decoded DecodeAll(const std::string& raw, std::size_t piece, std::size_t readSize, bool failAtEnd = false) {
    MemorySource source(raw, piece, failAtEnd);
    DecodingSource decoding(source);
    Decoded all;
    std::vector<char> buffer(readSize);
    std::int64_t got;
    while ((got = decoding.Read(buffer.data(), readSize)) > 0) {
        EXPECT_LE(static_cast<std::size_t>(got), readSize);
        all.text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    all.last = got;
    EXPECT_EQ(decoding.Read(buffer.data(), readSize), got) << "the end stays";
    all.findings = decoding.Findings();
    return all;
}

// Decodes `raw` at every piece and read size; each must give `text` and the findings.
void ExpectDecoded(const std::string& raw, const std::string& text, const InputFindings& want,
                   const std::string& label) {
    for (std::size_t piece : kSizes) {
        for (std::size_t readSize : kSizes) {
            const Decoded all = DecodeAll(raw, piece, readSize);
            const std::string where = label + ", piece " + std::to_string(piece) + ", reads of " +
                                      std::to_string(readSize);
            if (text.size() < 200) {
                EXPECT_EQ(all.text, text) << where;
            } else {  // where the two part, not the whole of both
                const auto parted = std::mismatch(all.text.begin(), all.text.end(), text.begin(), text.end());
                EXPECT_TRUE(all.text == text)
                    << where << ": " << all.text.size() << " bytes, not " << text.size()
                    << "; they differ from byte " << (parted.first - all.text.begin());
            }
            EXPECT_EQ(all.last, 0) << where;
            EXPECT_EQ(all.findings.encoding, want.encoding) << where;
            EXPECT_EQ(all.findings.byteOrderMark, want.byteOrderMark) << where;
            EXPECT_EQ(all.findings.crOnlyLineEnds, want.crOnlyLineEnds) << where;
            EXPECT_EQ(all.findings.invalidSequences, want.invalidSequences) << where;
        }
    }
}

InputFindings Found(TextEncoding encoding, bool mark, bool crOnly = false, std::int64_t invalid = 0) {
    InputFindings findings;
    findings.encoding = encoding;
    findings.byteOrderMark = mark;
    findings.crOnlyLineEnds = crOnly;
    findings.invalidSequences = invalid;
    return findings;
}

// One subtitle with accents, a euro sign, an emoji beyond 16 bits, a Ctrl-Z
// and a NUL: as UTF-32 text, and the UTF-8 it must come out as.
const std::u32string_view kWideText = U"1\r\n00:00:01,000 --> 00:00:02,500\r\nÉté à 5 €, 😀\r\nz\x1a\0!\r\n"sv;
const std::string_view kUtf8Text = "1\r\n00:00:01,000 --> 00:00:02,500\r\nÉté à 5 €, 😀\r\nz\x1a\0!\r\n"sv;

TEST(DecodingSource, DecodesUtf16AndUtf32IntoUtf8) {
    const struct {
        TextEncoding encoding;
        bool mark;
        TextEncoding found;  // without a mark, UTF-32 passes as bytes
    } cases[] = {
        {TextEncoding::Utf16LittleEndian, true, TextEncoding::Utf16LittleEndian},
        {TextEncoding::Utf16LittleEndian, false, TextEncoding::Utf16LittleEndian},
        {TextEncoding::Utf16BigEndian, true, TextEncoding::Utf16BigEndian},
        {TextEncoding::Utf16BigEndian, false, TextEncoding::Utf16BigEndian},
        {TextEncoding::Utf32LittleEndian, true, TextEncoding::Utf32LittleEndian},
        {TextEncoding::Utf32LittleEndian, false, TextEncoding::Bytes},
        {TextEncoding::Utf32BigEndian, true, TextEncoding::Utf32BigEndian},
        {TextEncoding::Utf32BigEndian, false, TextEncoding::Bytes},
    };
    for (const auto& c : cases) {
        const std::string raw = Encoded(kWideText, c.encoding, c.mark);
        const std::string label =
            std::string(EncodingName(c.encoding)) + (c.mark ? " with" : " without") + " mark";
        const std::string text = c.found == TextEncoding::Bytes ? raw : std::string(kUtf8Text);
        ExpectDecoded(raw, text, Found(c.found, c.mark), label);
    }
    // The text of the usual encoding, after its mark; and a first line with accents.
    ExpectDecoded("\xEF\xBB\xBF" + std::string(kUtf8Text), std::string(kUtf8Text),
                  Found(TextEncoding::Utf8, true), "UTF-8 with mark");
    ExpectDecoded(Encoded(U"Ça été\nx\n", TextEncoding::Utf16BigEndian, false), "Ça été\nx\n",
                  Found(TextEncoding::Utf16BigEndian, false), "UTF-16 BE, accents in the first line");
    ExpectDecoded(Encoded(U"\r\n1\r\n", TextEncoding::Utf16LittleEndian, false), "\r\n1\r\n",
                  Found(TextEncoding::Utf16LittleEndian, false), "UTF-16 LE, an empty first line");
    // A surrogate pair split by the end of what is looked at first.
    const std::u32string big =
        U"1\r\n" + std::u32string(DecodingSource::kLookAhead / 2 - 5, U'x') + U"😀\r\né";
    ExpectDecoded(Encoded(big, TextEncoding::Utf16LittleEndian, true),
                  "1\r\n" + std::string(DecodingSource::kLookAhead / 2 - 5, 'x') + "😀\r\né",
                  Found(TextEncoding::Utf16LittleEndian, true), "a large UTF-16 file");
}

TEST(DecodingSource, InvalidSequencesBecomeReplacementCharacters) {
    const std::string bad = "\xEF\xBF\xBD";
    const struct {
        std::string raw;
        std::string text;
        TextEncoding found;
        std::int64_t invalid;
    } cases[] = {
        // UTF-16 LE: a high surrogate before a letter, a low one alone, a
        // high one at the very end, a last unit cut off.
        {"\xFF\xFE" "a\0\x3D\xD8" "b\0\x00\xDC\n\0"s, "a" + bad + "b" + bad + "\n",
         TextEncoding::Utf16LittleEndian, 2},
        {"\xFF\xFE" "a\0\x3D\xD8"s, "a" + bad, TextEncoding::Utf16LittleEndian, 1},
        {"\xFF\xFE" "a\0b"s, "a" + bad, TextEncoding::Utf16LittleEndian, 1},
        {"\xFF\xFE" "a\0\x3D\xD8\x00"s, "a" + bad + bad, TextEncoding::Utf16LittleEndian, 2},
        {"\xFF\xFE\x00"s, bad, TextEncoding::Utf16LittleEndian, 1},  // too short for a UTF-32 mark
        {"\xFE\xFF\xD8\x3D\xD8\x3D\xDE\x00"s, bad + "😀", TextEncoding::Utf16BigEndian, 1},
        {"\xFE\xFF\x00" "a\xDC\x00"s, "a" + bad, TextEncoding::Utf16BigEndian, 1},
        // UTF-32: beyond U+10FFFF, a surrogate, a last unit cut off.
        {"\xFF\xFE\0\0" "a\0\0\0" "\0\0\x11\0" "\0\xD8\0\0" "b\0\0"s, "a" + bad + bad + bad,
         TextEncoding::Utf32LittleEndian, 3},
        {"\0\0\xFE\xFF" "\0\0\0a" "\xFF\xFF\xFF\xFF" "\0\x10\xFF\xFF"s, "a" + bad + "\xF4\x8F\xBF\xBF",
         TextEncoding::Utf32BigEndian, 1},
        {"\xFF\xFE\0\0"s, "", TextEncoding::Utf32LittleEndian, 0},
    };
    for (const auto& c : cases) {
        ExpectDecoded(c.raw, c.text, Found(c.found, true, false, c.invalid), testing::PrintToString(c.raw));
    }
}

TEST(DecodingSource, LoneCrsEndLinesOnlyWhereTheyFarOutnumberLfs) {
    std::string crOnly;  // many records, and one CR LF among their line ends
    std::string crOnlyAsLf;
    for (int i = 1; i <= 40; ++i) {
        const std::string record = std::to_string(i) + "\r00:00:01,000 --> 00:00:02,000\rText\r" +
                                   (i == 17 ? "\r\n" : "\r");
        crOnly += record;
        for (std::size_t j = 0; j < record.size(); ++j) {
            if (record[j] == '\r' && (j + 1 == record.size() || record[j + 1] != '\n')) {
                crOnlyAsLf += '\n';
            } else {
                crOnlyAsLf += record[j];
            }
        }
    }
    const struct {
        std::string raw;
        std::string text;
        bool crOnly;
    } cases[] = {
        {crOnly, crOnlyAsLf, true},
        {"1\r2\r3\r", "1\n2\n3\n", true},
        {"a\rb\rc\rd\re\rf\r\n", "a\nb\nc\nd\ne\nf\r\n", true},  // five lone CRs, one LF: just enough
        {"a\rb\rc\rd\re\n", "a\rb\rc\rd\re\n", false},   // four against one: not enough
        {"1\r\n2\r\n3\r\n", "1\r\n2\r\n3\r\n", false},
        {"1\n2\n3\n", "1\n2\n3\n", false},
        {"1\nab\rcd\n3\n", "1\nab\rcd\n3\n", false},       // a lone CR in an LF file
        {"one\rtwo", "one\rtwo", false},                  // one lone CR is no line end
        {"\r\r", "\n\n", true},
        {"x\r\x1a\r", "x\n\x1a\n", true},
        // The last CR looked at first is not taken as lone: its LF comes later.
        {std::string(DecodingSource::kLookAhead - 2, 'x') + "\r\r\ny\n",
         std::string(DecodingSource::kLookAhead - 2, 'x') + "\r\r\ny\n", false},
    };
    for (const auto& c : cases) {
        ExpectDecoded(c.raw, c.text, Found(TextEncoding::Bytes, false, c.crOnly),
                      testing::PrintToString(c.raw));
    }
    // Decoded text is counted, not its raw bytes; a UTF-8 mark goes first.
    ExpectDecoded(Encoded(U"1\r2\r\r3\r", TextEncoding::Utf16BigEndian, true), "1\n2\n\n3\n",
                  Found(TextEncoding::Utf16BigEndian, true, true), "UTF-16 with CR-only ends");
    ExpectDecoded(Encoded(U"1\r2\r\r3\r", TextEncoding::Utf16LittleEndian, false), "1\n2\n\n3\n",
                  Found(TextEncoding::Utf16LittleEndian, false, true), "UTF-16 without mark, CR-only ends");
    ExpectDecoded("\xEF\xBB\xBF" "1\r2\r", "1\n2\n", Found(TextEncoding::Utf8, true, true),
                  "UTF-8 with mark");
    // Beyond the start, CRs are translated as there; one at the end of what
    // was looked at waits for its next byte.
    std::string large;
    while (large.size() < DecodingSource::kLookAhead) {
        large += "12\r00:00:01,000 --> 00:00:02,000\rText\r\r";
    }
    large.resize(DecodingSource::kLookAhead - 1);
    large += "\r\nend\r" + large;
    std::string largeAsLf = large;
    for (std::size_t i = 0; i < largeAsLf.size(); ++i) {
        const bool lone = largeAsLf[i] == '\r' && (i + 1 == largeAsLf.size() || largeAsLf[i + 1] != '\n');
        if (lone) largeAsLf[i] = '\n';
    }
    ExpectDecoded(large, largeAsLf, Found(TextEncoding::Bytes, false, true), "a large CR-only file");
}

TEST(DecodingSource, OtherBytesPassUnchanged) {
    // An 8-bit code page (é as E9, the euro sign as 80), then every byte value once.
    std::string raw = "1\r\n00:00:01,000 --> 00:00:02,000\r\n\xC9t\xE9 \x80 5\r\n\r\n";
    for (int b = 0; b < 256; ++b) raw += static_cast<char>(b);
    ExpectDecoded(raw, raw, Found(TextEncoding::Bytes, false), "8-bit text");
    // Short inputs, NUL bytes, and shapes that are not the first line of UTF-16.
    for (const std::string& bytes : {""s, "1"s, "1\0"s, "1\0\n"s, "\0\0\0\0"s, "\xEF\xBB"s, "\xFE"s,
                                     "\0\n\0\n\0\n"s, "\n\0\r\0\n\0"s, "a\0b\0c\xE9"s,
                                     "\0" "1\x20\xAC\0\n"s}) {
        ExpectDecoded(bytes, bytes, Found(TextEncoding::Bytes, false), testing::PrintToString(bytes));
    }
    // Past the start, the reads go straight to the file, in the caller's sizes.
    const std::string large(5 * DecodingSource::kLookAhead + 3, 'x');
    MemorySource source(large, kLarge);
    DecodingSource decoding(source);
    std::vector<char> buffer(3 * DecodingSource::kLookAhead);
    EXPECT_EQ(decoding.Read(buffer.data(), buffer.size()), std::int64_t(DecodingSource::kLookAhead));
    EXPECT_EQ(decoding.Read(buffer.data(), buffer.size()), std::int64_t(buffer.size()));
    EXPECT_EQ(decoding.Read(buffer.data(), buffer.size()), std::int64_t(DecodingSource::kLookAhead + 3));
    EXPECT_EQ(decoding.Read(buffer.data(), buffer.size()), 0);
}

// A code page given for the input decodes it, an undefined byte as U+FFFD
// counted; a byte-order mark, and UTF-16 known by its first line, win
// over it and say so.
TEST(DecodingSource, ACodePageGivenDecodesUnlessTheTextSaysOtherwise) {
    ByteCharacters page;
    for (int b = 0; b < 256; ++b) page[b] = b < 0x80 ? b : b == 0x81 ? -1 : 0x400 + b;  // 0xE9 is U+04E9
    const std::string utf16 = Encoded(U"1\n\u00E9\n", TextEncoding::Utf16LittleEndian, false);
    const struct {
        std::string raw;
        std::string text;
        TextEncoding encoding;
        bool setAside;
        std::int64_t replaced;
    } cases[] = {
        {"1\r\n\xE9\x81x\r\n", "1\r\n\u04E9\uFFFDx\r\n", TextEncoding::CodePage, false, 1},
        {"\xEF\xBB\xBF\xC3\xA9\n", "\u00E9\n", TextEncoding::Utf8, true, 0},
        {Encoded(U"\u00E9\n", TextEncoding::Utf32BigEndian, true), "\u00E9\n", TextEncoding::Utf32BigEndian, true, 0},
        {utf16, "1\n\u00E9\n", TextEncoding::Utf16LittleEndian, true, 0},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : kSizes) {
            MemorySource source(c.raw, piece);
            DecodingSource decoding(source, DecodingSource::kLookAhead, DecodingRule::ByContent, &page);
            std::string text;
            char buffer[5];
            for (std::int64_t got; (got = decoding.Read(buffer, sizeof buffer)) > 0;)
                text.append(buffer, static_cast<std::size_t>(got));
            EXPECT_EQ(text, c.text) << testing::PrintToString(c.raw) << " in pieces of " << piece;
            EXPECT_EQ(decoding.Findings().encoding, c.encoding) << testing::PrintToString(c.raw);
            EXPECT_EQ(decoding.Findings().codePageSetAside, c.setAside) << testing::PrintToString(c.raw);
            EXPECT_EQ(decoding.Findings().invalidSequences, c.replaced) << testing::PrintToString(c.raw);
        }
    }
}

TEST(DecodingSource, ReadErrorComesAfterTheTextBeforeIt) {
    const struct {
        std::string raw;
        std::string text;
    } cases[] = {
        {"1\r\n2\r\n", "1\r\n2\r\n"},
        {Encoded(U"1\r\né\r\n", TextEncoding::Utf16LittleEndian, true), "1\r\né\r\n"},
        {"1\r2\r3\r", "1\n2\n3"},  // the last CR's next byte never came
    };
    for (const auto& c : cases) {
        for (std::size_t piece : kSizes) {
            const Decoded all = DecodeAll(c.raw, piece, 5, true);
            EXPECT_EQ(all.text, c.text) << testing::PrintToString(c.raw) << " piece " << piece;
            EXPECT_EQ(all.last, -1);
        }
    }
}

TEST(DecodingSource, FindingsAndSizeAreKnownBeforeTheFirstRead) {
    const std::string raw = Encoded(U"1\r2\r3\r", TextEncoding::Utf16BigEndian, true);
    MemorySource source(raw, 3);
    DecodingSource decoding(source);
    decoding.LookAtStart();
    EXPECT_EQ(decoding.Findings().encoding, TextEncoding::Utf16BigEndian);
    EXPECT_TRUE(decoding.Findings().crOnlyLineEnds);
    EXPECT_EQ(decoding.DecodedSizeOf(1000), 500);
    EXPECT_STREQ(EncodingName(decoding.Findings().encoding), "UTF-16 (big-endian)");
    // And the text reader takes the decoded text in small blocks as in large.
    for (std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(1 << 16)}) {
        MemorySource again(raw, 3);
        DecodingSource decoded(again);
        TextReader reader(decoded, block);
        std::vector<std::string> lines;
        std::string_view line;
        while (reader.ReadLine(line) == TextReader::Result::Line) lines.emplace_back(line);
        EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "3"})) << "block " << block;
    }
}

}  // namespace
