#include "microdvd/markup_filter.h"

namespace {

constexpr char kStyleLetters[] = "bius";
constexpr std::int32_t kNoColour = -1;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// `word` (lower case) at `at`, in any letter case.
bool WordAt(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(text[at + i]) != word[i]) return false;
    return true;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && Blank(text[at])) ++at;
    return at;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The length of `<font color="#RRGGBB">` at `at` (0: not that tag), its colour in `colour`.
std::size_t MatchFontTag(std::string_view text, std::size_t at, std::uint32_t& colour) {
    std::size_t p = at;
    if (!WordAt(text, p, "<font")) return 0;
    p += 5;
    if (p >= text.size() || !Blank(text[p])) return 0;
    p = SkipBlanks(text, p);
    if (!WordAt(text, p, "color")) return 0;
    p = SkipBlanks(text, p + 5);
    if (p >= text.size() || text[p] != '=') return 0;
    p = SkipBlanks(text, p + 1);
    bool quoted = p < text.size() && text[p] == '"';
    if (quoted) ++p;
    if (p >= text.size() || text[p] != '#') return 0;
    ++p;
    colour = 0;
    for (int i = 0; i < 6; ++i, ++p) {
        int digit = p < text.size() ? HexDigit(text[p]) : -1;
        if (digit < 0) return 0;
        colour = colour << 4 | static_cast<std::uint32_t>(digit);
    }
    if (quoted) {
        if (p >= text.size() || text[p] != '"') return 0;
        ++p;
    }
    p = SkipBlanks(text, p);
    if (p >= text.size() || text[p] != '>') return 0;
    return p + 1 - at;
}

void AppendHexByte(std::string& out, std::uint32_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[byte >> 4 & 0xF];
    out += kDigits[byte & 0xF];
}

}  // namespace

void MarkupFilter::BeginSubtitle() {
    for (std::size_t& depth : open_) depth = 0;
    fonts_.clear();
}

// The length of the recognised tag at `at` (0: none), its effect applied.
std::size_t MarkupFilter::MatchTag(std::string_view text, std::size_t at, unsigned& openedStyles,
                                   std::int32_t& openedColour) {
    // <x> and </x> for the four styles.
    bool closing = at + 1 < text.size() && text[at + 1] == '/';
    std::size_t letter = at + (closing ? 2 : 1);
    if (letter + 1 < text.size() && text[letter + 1] == '>') {
        for (int style = 0; style < kStyles; ++style) {
            if (Lower(text[letter]) != kStyleLetters[style]) continue;
            if (!closing) {
                ++open_[style];
                openedStyles |= 1u << style;
            } else if (open_[style] > 0) {
                --open_[style];  // a closing tag with nothing open does nothing
            }
            return letter + 2 - at;
        }
    }
    if (WordAt(text, at, "</font>")) {
        if (!fonts_.empty()) fonts_.pop_back();
        return 7;
    }
    std::uint32_t colour;
    if (std::size_t length = MatchFontTag(text, at, colour)) {
        fonts_.push_back(colour);
        if (openedColour == kNoColour) openedColour = static_cast<std::int32_t>(colour);
        return length;
    }
    return 0;
}

TextRewrite MarkupFilter::RewriteLine(std::string_view text, std::string& out) {
    out.clear();
    unsigned styles = 0;  // bit per style: on for this line
    for (int style = 0; style < kStyles; ++style)
        if (open_[style] > 0) styles |= 1u << style;
    std::int32_t colour = fonts_.empty() ? kNoColour : static_cast<std::int32_t>(fonts_.back());

    if (text.find('<') == std::string_view::npos && styles == 0 && colour == kNoColour) {
        out.assign(text);
        return {};
    }

    body_.clear();
    std::int32_t openedColour = kNoColour;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t lt = text.find('<', at);
        if (lt == std::string_view::npos) lt = text.size();
        body_.append(text.substr(at, lt - at));
        if (lt == text.size()) break;
        std::size_t length = MatchTag(text, lt, styles, openedColour);
        if (length == 0) {
            body_ += '<';
            length = 1;
        }
        at = lt + length;
    }
    if (colour == kNoColour) colour = openedColour;

    if (styles != 0) {
        out += "{y:";
        bool first = true;
        for (int style = 0; style < kStyles; ++style) {
            if (!(styles & 1u << style)) continue;
            if (!first) out += ',';
            out += kStyleLetters[style];
            first = false;
        }
        out += '}';
    }
    if (colour != kNoColour) {
        out += "{c:$";
        AppendHexByte(out, static_cast<std::uint32_t>(colour));        // blue
        AppendHexByte(out, static_cast<std::uint32_t>(colour) >> 8);   // green
        AppendHexByte(out, static_cast<std::uint32_t>(colour) >> 16);  // red
        out += '}';
    }
    out += body_;
    return {};
}
