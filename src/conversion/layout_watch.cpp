#include "layout_watch.h"

#include <string>

void LayoutWatch::OddCounterLine(std::string_view line) {
    if (lines_ == 1) {
        if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // a UTF-8 mark does no harm
        if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF") ||
            line.find('\0') != std::string_view::npos)
            return OutOfStep("UTF-16 or UTF-32 text, read as bytes");
    }
    if (line.empty()) return OutOfStep("two blank lines, the second taken as a counter line");
    if (!IsCounterLine(line)) return OutOfStep("not a counter line");
}

void LayoutWatch::TimeLine(int storedFields) {
    if (storedFields < 8) OutOfStep("the time line does not read");
}

void LayoutWatch::OddTextLine(std::string_view line, bool first) {
    if (first && line.empty()) return OutOfStep("a blank line taken as the first text line");
    if (!line.empty() && IsBlankLine(line)) OutOfStep("a blank line holding spaces taken as text");
}

void LayoutWatch::OutOfStep(const char* why) {
    const std::string detail = "subtitle " + std::to_string(subtitles_ + 1) + ", " + why;
    notes_->Note(ReadingNote::PositionOutOfStep, lines_, detail);
}
