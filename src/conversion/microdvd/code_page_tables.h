// The 8-bit code pages of code_pages.h as tables, for a system whose own
// conversion is not glibc's (WebAssembly in the browser): made from glibc's
// iconv by make_code_page_tables, and held against it by the tests, so that
// every build writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct CodePageTable {
    const char* iconvName;
    // The code point of each byte, -1 where the code page leaves it undefined.
    const std::int32_t* characters;
    // Every code point the code page has a byte for, as code point × 256 +
    // byte, in ascending order.
    const std::uint32_t* bytes;
    std::size_t byteCount;
};

// The table of the code page iconv knows as `iconvName`; nullptr for none.
const CodePageTable* FindCodePageTable(const char* iconvName);
