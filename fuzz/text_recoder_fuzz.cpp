// The recoding of a text line from any bytes. Input: one line (up to the
// first LF). Every way of recoding writes within its output and keeps what
// it may keep: UTF-8 that decodes comes back from a code page (decoded as
// an input in it is) as itself, "?" aside, and goes there again unchanged;
// any bytes decoded from a code page give one byte each in another.
#include <cstdint>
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

// Whether text would be read as beginning with a byte-order mark, which
// wins over the code page.
bool BeginsAsMark(std::string_view text) {
    const std::string_view marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", std::string_view("\0\0\xFE\xFF", 4)};
    for (std::string_view mark : marks)
        if (text.starts_with(mark)) return true;
    return false;
}

// Text of a code page decoded as an input in it is.
std::string Decoded(const ByteCharacters& page, std::string_view text) {
    MemorySource source(std::string(text), 1 << 16);
    DecodingSource decoding(source, DecodingSource::kLookAhead, DecodingRule::ByContent, &page);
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
    // A page's text that begins as a byte-order mark would be read as one.
    if (BeginsAsMark(page)) return;
    const std::string back = Decoded(from, page);
    FUZZ_CHECK(SameQuestionMarksAside(line, back));
    // What came back is all in the code page: it goes there unchanged.
    const TextRewrite rewritten = to.RewriteLine(back, again);
    FUZZ_CHECK(!rewritten.undecodable && again == page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Recoders recoders;
    std::string_view line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    Check(recoders.toCp1250, recoders.fromCp1250, line);
    Check(recoders.toKoi8, recoders.fromKoi8, line);
    // Any bytes are text of an 8-bit code page (unless they begin as a mark).
    std::string cp1250;
    if (!BeginsAsMark(line)) {
        FUZZ_CHECK(!recoders.toCp1250.RewriteLine(Decoded(recoders.fromCp1251, line), cp1250).undecodable);
        FUZZ_CHECK(cp1250.size() == line.size());
    }
    return 0;
}
