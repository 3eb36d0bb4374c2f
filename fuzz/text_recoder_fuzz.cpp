// The recoding of a text line from any bytes. Input: one line (up to the
// first CR or LF). Every way of recoding writes within its output and
// keeps what it may keep: UTF-8 that decodes comes back from a code page
// (decoded as an input in it is) as itself, "?" aside, and goes there
// again unchanged; any bytes decoded from a code page give one byte each
// in another.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "microdvd/code_pages.h"
#include "fuzz_check.h"
#include "microdvd/text_recoder.h"
#include "testing/memory_io.h"
#include "text/decoding_source.h"
#include "utf8.h"

namespace {

struct Recoders {
    TextRecoder toCp1250{*FindCodePage("cp1250")};
    ByteCharacters fromCp1250 = CharactersOf(*FindCodePage("cp1250"));
    TextRecoder toKoi8{*FindCodePage("KOI8-R")};
    ByteCharacters fromKoi8 = CharactersOf(*FindCodePage("KOI8-R"));
    ByteCharacters fromCp1251 = CharactersOf(*FindCodePage("cp1251"));
};

// Text of a code page decoded as an input in it is; nothing where the
// decoding sets the page aside (a byte-order mark, UTF-16 by its shape).
std::optional<std::string> Decoded(const ByteCharacters& page, std::string_view text) {
    MemorySource source(std::string(text), 1 << 16);
    DecodingSource decoding(source, DecodingSource::kLookAhead, DecodingRule::ByContent, &page);
    decoding.LookAtStart();
    if (decoding.Findings().codePageSetAside) return std::nullopt;
    std::string utf8;
    char buffer[4096];
    for (std::int64_t got; (got = decoding.Read(buffer, sizeof buffer)) > 0;)
        utf8.append(buffer, static_cast<std::size_t>(got));
    return utf8;
}

// `back` is `original` character for character, where "?" may stand for a
// character that is not ASCII.
bool SameQuestionMarksAside(std::string_view original, std::string_view back) {
    std::size_t a = 0, b = 0;
    while (a < original.size() && b < back.size()) {
        char32_t c = 0, d = 0;
        const std::size_t la = DecodeUtf8(original.data() + a, original.size() - a, c);
        const std::size_t lb = DecodeUtf8(back.data() + b, back.size() - b, d);
        if (la == 0 || lb == 0) return false;
        if (c != d && !(d == '?' && c >= 0x80)) return false;
        a += la;
        b += lb;
    }
    return a == original.size() && b == back.size();
}

void Check(TextRecoder& to, const ByteCharacters& from, std::string_view line) {
    std::string page, again;
    const TextRewrite written = to.RewriteLine(line, page);
    if (written.undecodable) return;
    FUZZ_CHECK(page.size() <= line.size());
    const std::optional<std::string> back = Decoded(from, page);
    if (!back) return;
    FUZZ_CHECK(SameQuestionMarksAside(line, *back));
    // What came back is all in the code page: it goes there unchanged.
    const TextRewrite rewritten = to.RewriteLine(*back, again);
    FUZZ_CHECK(!rewritten.undecodable && again == page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Recoders recoders;
    std::string_view line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find_first_of("\r\n"));
    Check(recoders.toCp1250, recoders.fromCp1250, line);
    Check(recoders.toKoi8, recoders.fromKoi8, line);
    // Any bytes are text of an 8-bit code page (unless the decoding sets it aside).
    std::string cp1250;
    if (const std::optional<std::string> utf8 = Decoded(recoders.fromCp1251, line)) {
        FUZZ_CHECK(!recoders.toCp1250.RewriteLine(*utf8, cp1250).undecodable);
        FUZZ_CHECK(cp1250.size() == line.size());
    }
    return 0;
}
