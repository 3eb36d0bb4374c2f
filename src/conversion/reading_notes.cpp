#include "reading_notes.h"

bool IsWarning(ReadingNote note) {
    return note == ReadingNote::NoTimeLine || note == ReadingNote::TimeLineUnread ||
           note == ReadingNote::LabelLineSkipped || note == ReadingNote::PositionOutOfStep ||
           note == ReadingNote::CharactersReplaced || note == ReadingNote::TextUndecodable ||
           note == ReadingNote::MovedBeforeZero || note == ReadingNote::MovedBeyondLastFrame;
}

std::string DescribeNote(ReadingNote note, std::string_view detail) {
    const std::string more(detail);
    switch (note) {
        case ReadingNote::NoTimeLine: return "no time line for this subtitle; skipped";
        case ReadingNote::TimeLineUnread: return "time line does not read; subtitle skipped";
        case ReadingNote::LabelLineSkipped: return "line before the time line skipped: " + more;
        case ReadingNote::LeadingBlankLines: return "blank lines before the first subtitle";
        case ReadingNote::ExtraBlankLines: return "two blank lines between subtitles";
        case ReadingNote::SpacesInBlankLine: return "blank line holding spaces or tabs";
        case ReadingNote::NoBlankLineBefore: return "no blank line before this subtitle";
        case ReadingNote::NoCounterLine: return "subtitle without a counter line";
        case ReadingNote::BlankLineInText: return "blank line inside a subtitle's text";
        case ReadingNote::BlankLineBeforeText: return "blank line between a time line and its text";
        case ReadingNote::EmptyText: return "subtitle without text";
        case ReadingNote::OtherTimeShape: return "time line not of the shape HH:MM:SS,mmm --> HH:MM:SS,mmm";
        case ReadingNote::Encoding: return more + " text";
        case ReadingNote::CrOnlyLineEnds: return "lines end in CR alone";
        case ReadingNote::InvalidSequences: return more + " sequences that do not decode, written as U+FFFD";
        case ReadingNote::CharactersReplaced:
            return more + (more == "1" ? " character" : " characters") +
                   " not in the output's code page, written as '?' (the first on this line)";
        case ReadingNote::TextUndecodable: return "text that does not read as UTF-8";
        case ReadingNote::MovedBeforeZero: return "subtitles moved before zero: " + more;
        case ReadingNote::MovedBeyondLastFrame:
            return "subtitles moved beyond the last frame number, skipped: " + more;
        case ReadingNote::PositionOutOfStep: return "the reading by position gets out of step here: " + more;
    }
    return more;
}
