// The checked reading by position: where a file's layout puts the places
// of its lines out of step with what they hold (a counter line that is no
// number, a time line that does not read, a blank line taken as text),
// told as notes at the line. It counts the lines and subtitles it is shown;
// the usual line is told at once, the rest apart.
#pragma once

#include <cstdint>
#include <string_view>

#include "srt/reading_notes.h"
#include "srt/srt_line_kinds.h"

class LayoutWatch {
public:
    explicit LayoutWatch(ReadingNotes* notes) : notes_(notes) {}

    // A line read; its number from 1.
    void LineRead() { ++lines_; }
    std::int64_t Lines() const { return lines_; }
    // A subtitle written.
    void SubtitleWritten() { ++subtitles_; }

    // The line in a counter's place.
    void CounterLine(std::string_view line) {
        if (lines_ == 1 || !IsCounterLine(line)) OddCounterLine(line);
    }
    // A time line that is not the usual one, with how many fields it stored.
    [[gnu::noinline]] void TimeLine(int storedFields);
    // A line in a text's place; `first` the first text line's.
    void TextLine(std::string_view line, bool first) {
        if ((first && line.empty()) || (!line.empty() && IsBlankLine(line))) OddTextLine(line, first);
    }

private:
    [[gnu::noinline]] void OddCounterLine(std::string_view line);
    [[gnu::noinline]] void OddTextLine(std::string_view line, bool first);
    void OutOfStep(const char* why);

    ReadingNotes* const notes_;
    std::int64_t lines_ = 0;
    std::int64_t subtitles_ = 0;
};
