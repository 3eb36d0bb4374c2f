// The arrow between the two times of a time line, as the reading by
// content takes it: the one place that says what an arrow is.
//
// An arrow is a run of dashes (the hyphen "-", the en dash, the em dash or
// the minus sign, as word processors turn "--" into them), blanks allowed
// among them, ended by ">" or by its HTML entity "&gt;" (blanks allowed
// inside it: "& gt;", as machine translation writes it); or one arrow
// sign alone: U+2192, U+27F6 or U+21D2. The usual arrow is "-->".
#pragma once

#include <cstddef>
#include <string_view>

// The length of the arrow that starts at `at`, or 0 when none does.
std::size_t ArrowLengthAt(std::string_view line, std::size_t at);

// The first arrow of a line.
struct ArrowPlace {
    std::size_t at = std::string_view::npos;  // npos: the line holds none
    std::size_t length = 0;
    bool Found() const { return at != std::string_view::npos; }
};
ArrowPlace FindArrow(std::string_view line);
