// Subtitle text from UTF-8, as the reading gives it (an input in a code
// page is decoded before it is read, decoding_source.h), into the output's
// 8-bit code page. The frames, braces and "|" around the text are ASCII,
// which every code page of the list writes as ASCII.
//
// Each character goes through the system's conversion (system_code_page.h)
// the first time it is met; its byte is then kept, so that a long text
// costs a lookup per character that is not ASCII. ASCII passes as it is.
// A character the output's code page lacks (any beyond the Basic
// Multilingual Plane, which no code page of the list has) is written as
// "?" and counted, U+FFFD (what did not decode where it was read) also
// apart. Text that does not decode as UTF-8 makes the line undecodable:
// nothing is guessed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "microdvd/code_pages.h"
#include "microdvd/system_code_page.h"
#include "microdvd/text_filter.h"
#include "text/byte_characters.h"

// The characters of an 8-bit code page's bytes, as the system reads them,
// for decoding an input in it. Throws CodePageUnavailable.
ByteCharacters CharactersOf(const CodePage& page);

class TextRecoder final : public SubtitleTextFilter {
public:
    // From UTF-8 into `to`, an 8-bit code page. `before`, when given,
    // rewrites each line first (the styling codes, say). Throws
    // CodePageUnavailable.
    explicit TextRecoder(const CodePage& to, SubtitleTextFilter* before = nullptr);

    void BeginSubtitle() override;
    TextRewrite RewriteLine(std::string_view text, std::string& out) override;

    // What stands for a character the output's code page lacks.
    static constexpr char kStandIn = '?';

private:
    // The byte of the output's code page for `c`, or -1.
    int OutputByteOf(char32_t c) {
        if (c >= kPlaneSize) return -1;
        std::int16_t& known = outputBytes_[c];
        if (known == kUnasked) known = static_cast<std::int16_t>(output_->ByteOf(c));
        return known;
    }
    TextRewrite Recode(std::string_view text, std::string& out);

    SubtitleTextFilter* const before_;
    std::string filtered_;  // a line as `before` gave it
    std::unique_ptr<SystemCodePage> output_;
    // The output's byte per code point of the Basic Multilingual Plane,
    // as the system gave it: kUnasked until the first time, -1 for none.
    static constexpr std::int16_t kUnasked = -2;
    static constexpr char32_t kPlaneSize = 0x10000;
    std::unique_ptr<std::int16_t[]> outputBytes_;
};
