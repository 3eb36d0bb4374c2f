#include <windows.h>

#include <string>

#include "microdvd/system_code_page.h"

struct SystemCodePage::Converters {
    UINT number;
};

SystemCodePage::SystemCodePage(const CodePage& page) {
    if (!IsValidCodePage(page.windowsNumber))
        throw CodePageUnavailable(std::string(page.name) + " is not available on this system");
    converters_.reset(new Converters{page.windowsNumber});
}

SystemCodePage::~SystemCodePage() = default;

int SystemCodePage::ByteOf(char32_t c) {
    const wchar_t in = static_cast<wchar_t>(c);
    char out[8];
    BOOL usedDefault = FALSE;
    // Best fit off: a character without its own byte gives the default
    // character and says so, instead of a look-alike.
    const int written = WideCharToMultiByte(converters_->number, WC_NO_BEST_FIT_CHARS, &in, 1, out, sizeof out,
                                            "?", &usedDefault);
    if (written != 1 || usedDefault) return -1;
    return static_cast<unsigned char>(out[0]);
}

std::int32_t SystemCodePage::CharacterOf(unsigned char b) {
    const char in = static_cast<char>(b);
    wchar_t out[2];
    if (MultiByteToWideChar(converters_->number, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) return -1;
    return static_cast<std::int32_t>(out[0]);
}
