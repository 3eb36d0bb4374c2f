#include "quote_name.h"

#include <cstddef>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the valid UTF-8 character at `at` that is not a control
// character; 0 when the bytes from `at` on start none (an ASCII control,
// a C1 control, a stray or missing continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF).
std::size_t PrintableLength(const std::string& name, std::size_t at) {
    const auto byte = [&name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return IsControl(lead) ? 0 : 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                                ? 4
                                                                                             : 0;
    if (length == 0 || at + length > name.size()) return 0;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c <= 0x9F) return 0;
    return length;
}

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

bool AllPrintable(const std::string& name) {
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = PrintableLength(name, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string QuoteName(const std::string& name) {
    if (name.empty()) return "''";
    if (AllPrintable(name)) return name;

    // Inside '...' everything is literal but the quote itself, written '\''.
    // Other bytes leave it for a $'...' run, one escape each (a C1 control's
    // two bytes as two), which the next printable character closes with ''
    // (back to single quotes).
    std::string out = "'";
    bool inEscapes = false;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = PrintableLength(name, i);
        if (length == 0) {
            if (!inEscapes) out += "'$'";
            inEscapes = true;
            AppendEscape(out, static_cast<unsigned char>(name[i++]));
            continue;
        }
        if (name[i] == '\'') {
            out += "'\\'";
            inEscapes = false;
        } else if (inEscapes) {
            out += "''";
            inEscapes = false;
        }
        out.append(name, i, length);
        i += length;
    }
    out += '\'';
    return out;
}

std::string ShownName(const RunFile& file) {
    return file.IsStandardStream() ? file.Name() : QuoteName(file.Name());
}
