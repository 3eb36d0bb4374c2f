#include "quote_name.h"

#include <cstddef>

#include "utf8.h"

namespace {

// The length of the valid UTF-8 character at `at` that is not a control
// character; 0 when the bytes from `at` on start none (an ASCII control,
// a C1 control, bytes that are no UTF-8 character).
std::size_t PrintableLength(const std::string& name, std::size_t at) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(name.data() + at, name.size() - at, c);
    if (length == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return 0;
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
