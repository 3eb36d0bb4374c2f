#include "microdvd/text_recoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Of eight bytes read as one word, the place of the first whose high bit
// `high` (not 0) holds.
std::size_t FirstHighByte(std::uint64_t high) {
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(high) : std::countl_zero(high);
    return static_cast<std::size_t>(bit) / 8;
}

}  // namespace

ByteCharacters CharactersOf(const CodePage& page) {
    SystemCodePage system(page);
    ByteCharacters characters;
    for (int b = 0; b < 256; ++b) characters[b] = system.CharacterOf(static_cast<unsigned char>(b));
    return characters;
}

TextRecoder::TextRecoder(const CodePage& to, SubtitleTextFilter* before)
    : before_(before), output_(std::make_unique<SystemCodePage>(to)),
      outputBytes_(std::make_unique<std::int16_t[]>(kPlaneSize)) {
    std::fill_n(outputBytes_.get(), kPlaneSize, kUnasked);
}

void TextRecoder::BeginSubtitle() {
    if (before_) before_->BeginSubtitle();
}

TextRewrite TextRecoder::RewriteLine(std::string_view text, std::string& out) {
    if (!before_) return Recode(text, out);
    TextRewrite before = before_->RewriteLine(text, filtered_);
    TextRewrite recoded = Recode(filtered_, out);
    recoded.replaced += before.replaced;
    recoded.replacementCharacters += before.replacementCharacters;
    recoded.undecodable = recoded.undecodable || before.undecodable;
    return recoded;
}

// The output is put in place through a pointer, as most of its pieces are
// a byte.
TextRewrite TextRecoder::Recode(std::string_view text, std::string& out) {
    TextRewrite result;
    // A UTF-8 character is never shorter than its byte in a code page.
    // Eight bytes are put where eight are left to read, so the output
    // never runs past.
    out.resize(text.size());
    char* put = out.data();
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        // ASCII eight bytes at a time: all eight are copied, and as many as
        // come before the first that is not ASCII are taken. Earns
        // (callgrind, -r 25 --encoding=cp1250, bench/make_srt.cpp's files)
        // 164M -> 124M instructions on 10 MiB, 1.36M -> 1.16M on 50 KB;
        // Recoding.EveryPlaceOfAWordReadsAlike holds it to the byte by byte way.
        if (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            std::memcpy(put, &word, 8);
            const std::uint64_t high = word & 0x8080808080808080u;
            if (high == 0) {
                at += 8;
                put += 8;
                continue;
            }
            const std::size_t ascii = FirstHighByte(high);
            at += ascii;
            put += ascii;
        } else if (static_cast<unsigned char>(*at) < 0x80) {
            *put++ = *at++;
            continue;
        }
        // A byte that is not ASCII.
        const unsigned char lead = static_cast<unsigned char>(*at);
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF && end - at >= 2 && (at[1] & 0xC0) == 0x80) {
            // Two bytes, the usual length for the letters of these code pages.
            c = static_cast<char32_t>((lead & 0x1F) << 6 | (at[1] & 0x3F));
            at += 2;
        } else {
            const std::size_t length = DecodeUtf8(at, static_cast<std::size_t>(end - at), c);
            if (length == 0) {
                out.clear();
                result.undecodable = true;
                return result;
            }
            at += length;
        }
        const int byte = OutputByteOf(c);
        if (byte < 0) {
            ++result.replaced;
            if (c == kReplacement) ++result.replacementCharacters;
        }
        *put++ = byte < 0 ? kStandIn : static_cast<char>(byte);
    }
    out.resize(static_cast<std::size_t>(put - out.data()));
    return result;
}
