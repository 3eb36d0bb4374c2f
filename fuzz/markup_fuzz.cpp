// The markup rewrite over any text. Input: lines split at LF; an empty line
// starts the next subtitle.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "microdvd/markup_filter.h"

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// "{y:b,i,u,s}" with the letters in that order, each at most once, at `at`:
// its length, or 0.
std::size_t StyleCodeLength(std::string_view out) {
    if (out.substr(0, 3) != "{y:") return 0;
    const std::string_view order = "bius";
    std::size_t next = 0, at = 3;
    for (;;) {
        if (at >= out.size()) return 0;
        std::size_t place = order.find(out[at]);
        if (place == std::string_view::npos || place < next) return 0;
        next = place + 1;
        if (++at >= out.size()) return 0;
        if (out[at] == '}') return at + 1;
        if (out[at++] != ',') return 0;
    }
}

// The length of the codes the rewrite put in front: the style code, the
// colour code "{c:$BBGGRR}", either or both. In a line without braces every
// brace is the rewrite's, and must be one of these.
std::size_t CodesLength(std::string_view out, bool bracesAreCodes) {
    std::size_t at = StyleCodeLength(out);
    if (out.substr(at, 4) == "{c:$" && out.size() >= at + 11 && out[at + 10] == '}') {
        bool hex = true;
        for (std::size_t i = at + 4; i < at + 10; ++i) hex = hex && IsHex(out[i]);
        if (hex) at += 11;
    }
    if (bracesAreCodes) FUZZ_CHECK(out.find_first_of("{}", at) == std::string_view::npos);
    return at;
}

bool IsSubsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string_view::npos) return false;
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    MarkupFilter filter, again;
    std::string out, outAgain;
    bool first = true;
    filter.BeginSubtitle();
    again.BeginSubtitle();
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            filter.BeginSubtitle();
            again.BeginSubtitle();
            first = true;
            continue;
        }
        filter.RewriteLine(line, out);
        again.RewriteLine(line, outAgain);
        FUZZ_CHECK(out == outAgain);
        // Tags only go; at most the two codes come in front.
        std::size_t codes = CodesLength(out, line.find_first_of("{}") == std::string_view::npos);
        FUZZ_CHECK(out.size() - codes <= line.size());
        FUZZ_CHECK(IsSubsequence(std::string_view(out).substr(codes), line));
        // A line without a tag, with nothing carried to it, is left as it is.
        if (first && line.find('<') == std::string_view::npos) FUZZ_CHECK(out == line);
        first = false;
    }
    return 0;
}
