// What an .srt line is by its content, for the reading that tells lines
// apart by what they hold rather than by their place in the record.
#pragma once

#include <string_view>

#include "time_codes.h"  // WholeTimeFields

// Empty, or only spaces, tabs and (in UTF-8) no-break spaces.
bool IsBlankLine(std::string_view line);
// Digits only, spaces and tabs around them allowed.
bool IsCounterLine(std::string_view line);

enum class TimeShape { None, Usual, Other };

// A time line: "H:MM:SS,mmm --> H:MM:SS,mmm" as ReadUsualTimeLine takes it
// (Usual), or one of the other shapes found in the wild (Other): spaces or
// tabs before it, one or two digits of minutes and seconds, "." or ":" in
// place of ",", one to three digits of milliseconds read as the number
// they write (",08" is 8), or none (then 0). Whatever follows the end time
// is ignored. The fields are stored for Usual and Other only.
TimeShape ReadTimeLineByContent(std::string_view line, WholeTimeFields& whole);

// Whether the line could be a counter or a time line at all: its first
// character that is not a space or tab is a digit. Most text lines are
// told apart by this alone.
inline bool MayBeCounterOrTime(std::string_view line) {
    for (char c : line) {
        if (c == ' ' || c == '\t') continue;
        return c >= '0' && c <= '9';
    }
    return false;
}
