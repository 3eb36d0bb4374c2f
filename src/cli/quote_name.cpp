#include "quote_name.h"

#include <algorithm>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendEscape(std::string& out, unsigned char c) {
    static constexpr struct {
        char byte, letter;
    } kLetters[] = {{'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}, {'\v', 'v'}};
    out += '\\';
    for (const auto& l : kLetters) {
        if (static_cast<unsigned char>(l.byte) == c) {
            out += l.letter;
            return;
        }
    }
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string QuoteName(const std::string& name) {
    if (std::none_of(name.begin(), name.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
        return name;

    // Inside '...' everything is literal but the quote itself, written '\''.
    // Control characters leave it for a $'...' run, which the next plain
    // character closes with '' (back to single quotes).
    std::string out = "'";
    bool inEscapes = false;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (IsControl(c)) {
            if (!inEscapes) out += "'$'";
            inEscapes = true;
            AppendEscape(out, c);
            continue;
        }
        if (c == '\'') {
            out += "'\\'";
            inEscapes = false;
        } else if (inEscapes) {
            out += "''";
            inEscapes = false;
        }
        out += ch;
    }
    out += '\'';
    return out;
}
