#include "srt/time_arrow.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The three-byte UTF-8 forms of the dashes and arrow signs that stand for
// a hyphen or an arrow.
constexpr std::string_view kWideDashes[] = {"\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x88\x92"};  // – — −
constexpr std::string_view kArrowSigns[] = {"\xE2\x86\x92", "\xE2\x9F\xB6", "\xE2\x87\x92"};  // → ⟶ ⇒

bool HasAt(std::string_view line, std::size_t at, std::string_view what) {
    return line.substr(at, what.size()) == what;
}

// The length of the dash at `at`, 0 for none.
std::size_t DashAt(std::string_view line, std::size_t at) {
    if (at >= line.size()) return 0;
    if (line[at] == '-') return 1;
    for (std::string_view dash : kWideDashes)
        if (HasAt(line, at, dash)) return dash.size();
    return 0;
}

// The length of an arrow head at `at`: ">" or "&gt;" with blanks inside.
std::size_t HeadAt(std::string_view line, std::size_t at) {
    if (at >= line.size()) return 0;
    if (line[at] == '>') return 1;
    if (line[at] != '&') return 0;
    std::size_t i = at + 1;
    for (char expected : {'g', 't', ';'}) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size() || line[i] != expected) return 0;
        ++i;
    }
    return i - at;
}

}  // namespace

std::size_t ArrowLengthAt(std::string_view line, std::size_t at) {
    for (std::string_view sign : kArrowSigns)
        if (HasAt(line, at, sign)) return sign.size();
    std::size_t i = at;
    std::size_t dash = DashAt(line, i);
    if (dash == 0) return 0;
    while (dash > 0 || (i < line.size() && IsBlank(line[i]))) {
        i += dash > 0 ? dash : 1;
        dash = DashAt(line, i);
    }
    const std::size_t head = HeadAt(line, i);
    return head == 0 ? 0 : i + head - at;
}

ArrowPlace FindArrow(std::string_view line) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(line[at]);
        if (c != '-' && c != 0xE2) continue;
        if (const std::size_t length = ArrowLengthAt(line, at)) return ArrowPlace{at, length};
    }
    return {};
}
