// SRT styling into MicroDVD control codes, line by line.
//
// <i> <b> <u> <s>, their closing forms, <font color="#RRGGBB"> (quotes
// optional) and </font> are recognised in any letter case and taken out of
// the text; any other text in angle brackets is text ("<3") and stays.
// A style is on for a line when it was open at the line's start (carried from
// an earlier line of the same subtitle) or is opened anywhere on it; such a
// line begins with "{y:" and the letters in the order b, i, u, s, separated
// by commas, and "}". A colour adds "{c:$BBGGRR}" after that: the one open at
// the line's start, else the first opened on the line. Nothing carries over
// to the next subtitle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "microdvd/text_filter.h"

class MarkupFilter final : public SubtitleTextFilter {
public:
    // Before the first text line of a subtitle: every style and colour off.
    void BeginSubtitle() override;
    // One text line without its end -> `out`, cleared first.
    TextRewrite RewriteLine(std::string_view text, std::string& out) override;

private:
    enum Style { kBold, kItalic, kUnderline, kStrikeout, kStyles };

    std::size_t MatchTag(std::string_view text, std::size_t at, unsigned& openedStyles,
                         std::int32_t& openedColour);

    std::size_t open_[kStyles] = {};     // nesting depth of each style
    std::vector<std::uint32_t> fonts_;  // colours of the open <font> tags, 0xRRGGBB
    std::string body_;                  // the line's text without its tags
};
