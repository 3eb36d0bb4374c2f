// The recoding of a text line from any bytes. Input: one line (up to the
// first LF). Every way of recoding writes within its output and keeps what
// it may keep: UTF-8 that decodes comes back from a code page as itself,
// "?" aside, and goes there again unchanged; any bytes read as a code page
// give one byte each in another.
#include <cstdint>
#include <string>
#include <string_view>

#include "microdvd/code_pages.h"
#include "fuzz_check.h"
#include "microdvd/text_recoder.h"
#include "utf8.h"

namespace {

struct Recoders {
    TextRecoder toCp1250{Utf8CodePage(), *FindCodePage("cp1250")};
    TextRecoder fromCp1250{*FindCodePage("cp1250"), Utf8CodePage()};
    TextRecoder toKoi8{Utf8CodePage(), *FindCodePage("KOI8-R")};
    TextRecoder fromKoi8{*FindCodePage("KOI8-R"), Utf8CodePage()};
    TextRecoder cp1251ToCp1250{*FindCodePage("cp1251"), *FindCodePage("cp1250")};
};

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

void Check(TextRecoder& to, TextRecoder& from, std::string_view line) {
    std::string page, back, again;
    const TextRewrite written = to.RewriteLine(line, page);
    if (written.undecodable) return;
    FUZZ_CHECK(page.size() <= line.size());
    FUZZ_CHECK(!from.RewriteLine(page, back).undecodable);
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
    // Any bytes are text of an 8-bit code page.
    std::string cp1250;
    FUZZ_CHECK(!recoders.cp1251ToCp1250.RewriteLine(line, cp1250).undecodable);
    FUZZ_CHECK(cp1250.size() == line.size());
    return 0;
}
