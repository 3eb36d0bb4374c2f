#include <algorithm>
#include <cstring>
#include <string>

#include "microdvd/code_page_tables.h"
#include "microdvd/system_code_page.h"

struct SystemCodePage::Converters {
    const CodePageTable* table;
};

SystemCodePage::SystemCodePage(const CodePage& page) {
    const CodePageTable* table = FindCodePageTable(page.iconvName);
    if (table == nullptr) throw CodePageUnavailable(std::string(page.name) + " is not available here");
    converters_.reset(new Converters{table});
}

SystemCodePage::~SystemCodePage() = default;

int SystemCodePage::ByteOf(char32_t c) {
    const CodePageTable& table = *converters_->table;
    const std::uint32_t* end = table.bytes + table.byteCount;
    const std::uint32_t* at = std::lower_bound(table.bytes, end, static_cast<std::uint32_t>(c) << 8);
    if (at == end || (*at >> 8) != c) return -1;
    return static_cast<int>(*at & 0xFF);
}

std::int32_t SystemCodePage::CharacterOf(unsigned char b) { return converters_->table->characters[b]; }
