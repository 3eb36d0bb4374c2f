// Subtitle text from the encoding of the input into the one of the output:
// UTF-8 into an 8-bit code page, a code page into UTF-8, or one code page
// into another, by way of Unicode. The frames, braces and "|" around the
// text are ASCII, which every code page of the list writes as ASCII.
//
// Each character goes through the system's conversion (system_code_page.h)
// the first time it is met; its byte is then kept, so that a long text
// costs a lookup per character that is not ASCII. ASCII passes as it is.
// A character the output's code page lacks (any beyond the Basic
// Multilingual Plane, which no code page of the list has) is written as
// "?" and counted; a byte the input's code page leaves undefined is read as
// U+FFFD. Text that should be UTF-8 and does not decode makes the line
// undecodable: nothing is guessed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "microdvd/code_pages.h"
#include "run_options.h"  // SubtitleTextFilter
#include "microdvd/system_code_page.h"

class TextRecoder final : public SubtitleTextFilter {
public:
    // From `from` into `to`, which are not both UTF-8. `before`, when
    // given, rewrites each line first (the styling codes, say). Throws
    // CodePageUnavailable.
    TextRecoder(const CodePage& from, const CodePage& to, SubtitleTextFilter* before = nullptr);

    void BeginSubtitle() override;
    TextRewrite RewriteLine(std::string_view text, std::string& out) override;

    // Whether the text is read as UTF-8, which it must then be.
    bool ReadsUtf8() const { return !input_; }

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
    template <bool FromCodePage, bool ToCodePage = true>
    TextRewrite RecodeFrom(std::string_view text, std::string& out);

    SubtitleTextFilter* const before_;
    std::string filtered_;  // a line as `before` gave it
    // Null for UTF-8.
    std::unique_ptr<SystemCodePage> input_;
    std::unique_ptr<SystemCodePage> output_;
    // The input's bytes as code points (for a code page); -1 undefined.
    std::int32_t inputCharacters_[256] = {};
    // The output's byte per code point of the Basic Multilingual Plane,
    // as the system gave it: kUnasked until the first time, -1 for none.
    static constexpr std::int16_t kUnasked = -2;
    static constexpr char32_t kPlaneSize = 0x10000;
    std::unique_ptr<std::int16_t[]> outputBytes_;
};
