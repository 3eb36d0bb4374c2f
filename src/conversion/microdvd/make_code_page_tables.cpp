// Writes code_page_tables.cpp to standard output: every 8-bit code page of
// code_pages.h as glibc's iconv converts it, a byte and a code point at a
// time, as the recoder asks.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "microdvd/code_pages.h"
#include "microdvd/system_code_page.h"

namespace {

std::string Identifier(const char* iconvName) {
    std::string id;
    for (const char* c = iconvName; *c != '\0'; ++c) id += (*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') ? *c : '_';
    return id;
}

void WriteTable(const CodePage& page) {
    SystemCodePage system(page);
    const std::string id = Identifier(page.iconvName);
    std::printf("constexpr std::int32_t k%sCharacters[256] = {", id.c_str());
    for (int b = 0; b < 256; ++b)
        std::printf("%s%d,", b % 12 == 0 ? "\n    " : " ", system.CharacterOf(static_cast<unsigned char>(b)));
    std::printf("\n};\nconstexpr std::uint32_t k%sBytes[] = {", id.c_str());
    int written = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;  // no surrogate is ever asked for
        const int byte = system.ByteOf(c);
        if (byte < 0) continue;
        std::printf("%s0x%06X,", written++ % 8 == 0 ? "\n    " : " ", static_cast<unsigned>(c << 8 | byte));
    }
    std::printf("\n};\n\n");
}

}  // namespace

int main() {
    std::printf(
        "// Made by make_code_page_tables from glibc's iconv; code_page_tables_test\n"
        "// holds it against iconv. Not to be edited by hand.\n"
        "#include <cstring>\n#include <iterator>\n\n#include \"microdvd/code_page_tables.h\"\n\n"
        "namespace {\n\n");
    std::vector<const CodePage*> pages;
    std::istringstream list(CodePageList());
    for (std::string line; std::getline(list, line);) {
        const CodePage* page = FindCodePage(line.substr(0, line.find(' ')));
        if (page == nullptr || page->IsUtf8()) continue;
        WriteTable(*page);
        pages.push_back(page);
    }
    std::printf("constexpr CodePageTable kTables[] = {\n");
    for (const CodePage* page : pages) {
        const std::string id = Identifier(page->iconvName);
        std::printf("    {\"%s\", k%sCharacters, k%sBytes, std::size(k%sBytes)},\n", page->iconvName, id.c_str(),
                    id.c_str(), id.c_str());
    }
    std::printf(
        "};\n\n}  // namespace\n\n"
        "const CodePageTable* FindCodePageTable(const char* iconvName) {\n"
        "    for (const CodePageTable& table : kTables)\n"
        "        if (std::strcmp(table.iconvName, iconvName) == 0) return &table;\n"
        "    return nullptr;\n}\n");
}
