#include "text_recoder.h"

#include <algorithm>
#include <cstring>

#include "utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kPlaneSize = 0x10000;

// Where the ASCII run from `at` ends: eight bytes at a time while no byte
// has its high bit set.
const char* AsciiRunEnd(const char* at, const char* end) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if (word & kHighBits) break;
        at += 8;
    }
    while (at != end && static_cast<unsigned char>(*at) < 0x80) ++at;
    return at;
}

}  // namespace

TextRecoder::TextRecoder(const CodePage& from, const CodePage& to, SubtitleTextFilter* before)
    : before_(before) {
    if (!from.IsUtf8()) {
        input_ = std::make_unique<SystemCodePage>(from);
        for (int b = 0; b < 256; ++b) inputCharacters_[b] = input_->CharacterOf(static_cast<unsigned char>(b));
    }
    if (!to.IsUtf8()) {
        output_ = std::make_unique<SystemCodePage>(to);
        outputBytes_ = std::make_unique<std::int16_t[]>(kPlaneSize);
        std::fill_n(outputBytes_.get(), kPlaneSize, kUnasked);
    }
}

void TextRecoder::BeginSubtitle() {
    if (before_) before_->BeginSubtitle();
}

TextRewrite TextRecoder::RewriteLine(std::string_view text, std::string& out) {
    if (!before_) return Recode(text, out);
    TextRewrite before = before_->RewriteLine(text, filtered_);
    TextRewrite recoded = Recode(filtered_, out);
    recoded.replaced += before.replaced;
    recoded.undecodable = recoded.undecodable || before.undecodable;
    return recoded;
}

int TextRecoder::OutputByteOf(char32_t c) {
    if (c >= kPlaneSize) return -1;
    std::int16_t& known = outputBytes_[c];
    if (known == kUnasked) known = static_cast<std::int16_t>(output_->ByteOf(c));
    return known;
}

TextRewrite TextRecoder::Recode(std::string_view text, std::string& out) {
    TextRewrite result;
    out.clear();
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const char* ascii = AsciiRunEnd(at, end);
        out.append(at, static_cast<std::size_t>(ascii - at));
        at = ascii;
        if (at == end) break;

        char32_t c = 0;
        if (input_) {
            const std::int32_t decoded = inputCharacters_[static_cast<unsigned char>(*at++)];
            c = decoded < 0 ? kReplacement : static_cast<char32_t>(decoded);
        } else {
            const std::size_t length = DecodeUtf8(at, static_cast<std::size_t>(end - at), c);
            if (length == 0) {
                result.undecodable = true;
                return result;
            }
            at += length;
        }

        if (output_) {
            const int byte = OutputByteOf(c);
            if (byte < 0) ++result.replaced;
            out += byte < 0 ? kStandIn : static_cast<char>(byte);
        } else {
            char utf8[4];
            out.append(utf8, static_cast<std::size_t>(PutUtf8(utf8, c) - utf8));
        }
    }
    return result;
}
