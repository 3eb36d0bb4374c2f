#include <errno.h>
#include <iconv.h>

#include <string>

#include "microdvd/system_code_page.h"

namespace {

constexpr const char* kCodePoints = "UTF-32LE";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t Open(const char* to, const char* from, const CodePage& page) {
    iconv_t converter = iconv_open(to, from);
    if (converter == kNoConverter) throw CodePageUnavailable(std::string(page.name) + " is not available here");
    return converter;
}

// One conversion of `in` into `out`: the bytes written, or 0 when iconv
// refuses the input or converts it only approximately.
std::size_t ConvertOnce(iconv_t converter, const char* in, std::size_t inSize, char* out, std::size_t outSize) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);  // from the initial state
    char* inAt = const_cast<char*>(in);
    char* outAt = out;
    std::size_t outLeft = outSize;
    const std::size_t irreversible = iconv(converter, &inAt, &inSize, &outAt, &outLeft);
    if (irreversible != 0 || inSize != 0) return 0;
    // Out with what the converter holds back: CP1255's keeps a letter for
    // the points that may follow it.
    if (iconv(converter, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1)) return 0;
    return outSize - outLeft;
}

}  // namespace

struct SystemCodePage::Converters {
    iconv_t toPage;
    iconv_t fromPage;
};

SystemCodePage::SystemCodePage(const CodePage& page) {
    iconv_t toPage = Open(page.iconvName, kCodePoints, page);
    iconv_t fromPage = kNoConverter;
    try {
        fromPage = Open(kCodePoints, page.iconvName, page);
    } catch (...) {
        iconv_close(toPage);
        throw;
    }
    converters_.reset(new Converters{toPage, fromPage});
}

SystemCodePage::~SystemCodePage() {
    iconv_close(converters_->toPage);
    iconv_close(converters_->fromPage);
}

int SystemCodePage::ByteOf(char32_t c) {
    const char in[4] = {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), 0};
    char out[8];
    if (ConvertOnce(converters_->toPage, in, sizeof in, out, sizeof out) != 1) return -1;
    return static_cast<unsigned char>(out[0]);
}

std::int32_t SystemCodePage::CharacterOf(unsigned char b) {
    const char in = static_cast<char>(b);
    unsigned char out[8];
    if (ConvertOnce(converters_->fromPage, &in, 1, reinterpret_cast<char*>(out), sizeof out) != 4) return -1;
    return static_cast<std::int32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
}
