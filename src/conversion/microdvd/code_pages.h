// The encodings a subtitle text can be read from and written in: UTF-8 and
// the 8-bit code pages that standalone players show. One list for every
// platform: each entry names the code page as glibc's iconv and as Windows
// know it.
#pragma once

#include <string>
#include <string_view>

struct CodePage {
    const char* name;         // as messages and the help name it ("cp1250", "ISO-8859-2")
    const char* alias;        // another common spelling ("windows-1250"), or nullptr
    const char* iconvName;    // for iconv_open
    unsigned windowsNumber;   // for MultiByteToWideChar and WideCharToMultiByte
    bool IsUtf8() const { return windowsNumber == kUtf8Number; }
    static constexpr unsigned kUtf8Number = 65001;
};

// The entry whose name or alias `text` spells, letter case, "-" and "_"
// aside ("CP1250", "windows1250", "iso8859-2", "utf8"); nullptr for none.
const CodePage* FindCodePage(std::string_view text);

// The UTF-8 entry.
const CodePage& Utf8CodePage();

// The names, one line each with its alias, for --encoding=help.
std::string CodePageList();
