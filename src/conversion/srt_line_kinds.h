// What an .srt line is by its content, for the reading that tells lines
// apart by what they hold rather than by their place in the record.
#pragma once

#include <string_view>

#include "ascii_digit.h"
#include "time_codes.h"  // WholeTimeFields

bool IsBlankLineByScan(std::string_view line);
bool IsCounterLineByScan(std::string_view line);

inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A space, a tab or the first byte of a UTF-8 no-break space: what a blank
// line's first byte is.
inline bool MayStartBlank(char c) { return IsSpaceOrTab(c) || c == '\xC2'; }

// Empty, or only spaces, tabs and (in UTF-8) no-break spaces. Inline, as
// it is asked of every text line: most are told by their first byte.
inline bool IsBlankLine(std::string_view line) {
    if (line.empty()) return true;
    if (!MayStartBlank(line[0])) return false;
    return IsBlankLineByScan(line);
}

// Digits only, spaces and tabs around them allowed. Inline for the usual
// counter, which is digits alone.
inline bool IsCounterLine(std::string_view line) {
    if (line.empty()) return false;
    for (char c : line)
        if (!IsDigit(c)) return IsCounterLineByScan(line);
    return true;
}

enum class TimeShape { None, Usual, Other };

// A time line: "H:MM:SS,mmm --> H:MM:SS,mmm" as ReadUsualTimeLine takes it
// (Usual), or one of the other shapes found in the wild (Other): spaces or
// tabs before it, one or two digits of minutes and seconds, "." or ":" in
// place of ",", one to three digits of milliseconds read as the number
// they write (",08" is 8), or none (then 0). Whatever follows the end time
// is ignored. The fields are stored for Usual and Other only.
TimeShape ReadTimeLineByContent(std::string_view line, WholeTimeFields& whole);

// A line that can be nothing but text: it begins with a byte that is
// neither white space (nor the first of a no-break space) nor a digit.
inline bool IsPlainTextLine(std::string_view line) {
    return !line.empty() && !MayStartBlank(line[0]) && !IsDigit(line[0]);
}

// Whether the line could be a counter or a time line at all: its first
// character that is not a space or tab is a digit. Most text lines are
// told apart by this alone.
inline bool MayBeCounterOrTime(std::string_view line) {
    for (char c : line) {
        if (IsSpaceOrTab(c)) continue;
        return IsDigit(c);
    }
    return false;
}
