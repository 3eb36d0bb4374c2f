// One 8-bit code page of the list (code_pages.h) as the system converts it,
// a character at a time: glibc's iconv on Linux, MultiByteToWideChar and
// WideCharToMultiByte on Windows, with the latter's best-fit mapping turned
// off, so that a character the code page lacks is reported as lacking
// (never written as a look-alike: "ï" is no "i").
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "microdvd/code_pages.h"

// The system cannot convert the code page asked for; what() names it.
class CodePageUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SystemCodePage {
public:
    // `page` is an 8-bit code page (not UTF-8). Throws CodePageUnavailable.
    explicit SystemCodePage(const CodePage& page);
    ~SystemCodePage();
    SystemCodePage(const SystemCodePage&) = delete;
    SystemCodePage& operator=(const SystemCodePage&) = delete;

    // The byte the code page has for code point `c` (of the Basic
    // Multilingual Plane, no surrogate), or -1 when it has none.
    int ByteOf(char32_t c);
    // The code point that byte `b` stands for, or -1 when the code page
    // leaves the byte undefined.
    std::int32_t CharacterOf(unsigned char b);

private:
    struct Converters;
    std::unique_ptr<Converters> converters_;
};
