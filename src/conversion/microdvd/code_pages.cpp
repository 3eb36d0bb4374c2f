#include "microdvd/code_pages.h"


namespace {

constexpr CodePage kCodePages[] = {
    {"UTF-8", nullptr, "UTF-8", CodePage::kUtf8Number},
    {"cp1250", "windows-1250", "CP1250", 1250},  // Central European
    {"cp1251", "windows-1251", "CP1251", 1251},  // Cyrillic
    {"cp1252", "windows-1252", "CP1252", 1252},  // Western European
    {"cp1253", "windows-1253", "CP1253", 1253},  // Greek
    {"cp1254", "windows-1254", "CP1254", 1254},  // Turkish
    {"cp1255", "windows-1255", "CP1255", 1255},  // Hebrew
    {"cp1256", "windows-1256", "CP1256", 1256},  // Arabic
    {"cp1257", "windows-1257", "CP1257", 1257},  // Baltic
    {"ISO-8859-1", "latin1", "ISO-8859-1", 28591},
    {"ISO-8859-2", "latin2", "ISO-8859-2", 28592},
    {"ISO-8859-5", nullptr, "ISO-8859-5", 28595},
    {"ISO-8859-7", nullptr, "ISO-8859-7", 28597},
    {"ISO-8859-9", "latin5", "ISO-8859-9", 28599},
    {"KOI8-R", nullptr, "KOI8-R", 20866},
};

// A name as it is compared: ASCII letters in lower case (whatever the
// locale), without "-" and "_".
std::string Folded(std::string_view text) {
    std::string folded;
    for (char c : text) {
        if (c == '-' || c == '_') continue;
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

}  // namespace

const CodePage* FindCodePage(std::string_view text) {
    const std::string wanted = Folded(text);
    if (wanted.empty()) return nullptr;
    for (const CodePage& page : kCodePages)
        if (wanted == Folded(page.name) || (page.alias && wanted == Folded(page.alias))) return &page;
    return nullptr;
}

const CodePage& Utf8CodePage() { return kCodePages[0]; }

std::string CodePageList() {
    std::string list;
    for (const CodePage& page : kCodePages) {
        list += page.name;
        if (page.alias) list += std::string(" (also ") + page.alias + ")";
        if (page.IsUtf8()) list += " (the default)";
        list += '\n';
    }
    return list;
}
