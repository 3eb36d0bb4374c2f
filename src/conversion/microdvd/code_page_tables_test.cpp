#include "microdvd/code_page_tables.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "microdvd/code_pages.h"
#include "microdvd/system_code_page.h"

namespace {

// The tables the browser converts with are what this system's iconv gives,
// for every byte and every code point of every code page the help lists.
TEST(CodePageTables, AreWhatIconvConverts) {
    std::istringstream list(CodePageList());
    int pages = 0;
    for (std::string line; std::getline(list, line);) {
        const CodePage* page = FindCodePage(line.substr(0, line.find(' ')));
        ASSERT_NE(page, nullptr) << line;
        if (page->IsUtf8()) continue;
        ++pages;
        const CodePageTable* table = FindCodePageTable(page->iconvName);
        ASSERT_NE(table, nullptr) << page->name;
        SystemCodePage system(*page);
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(table->characters[b], system.CharacterOf(static_cast<unsigned char>(b))) << page->name << " " << b;
        std::vector<std::uint32_t> bytes;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c < 0xE000) continue;
            if (const int byte = system.ByteOf(c); byte >= 0) bytes.push_back(static_cast<std::uint32_t>(c << 8 | byte));
        }
        EXPECT_EQ(std::vector<std::uint32_t>(table->bytes, table->bytes + table->byteCount), bytes) << page->name;
    }
    EXPECT_EQ(pages, 14);
    EXPECT_EQ(FindCodePageTable("EBCDIC-US"), nullptr);
}

}  // namespace
