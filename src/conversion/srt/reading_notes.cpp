/*
 * Sorts each note a reading of an .srt text reports into a kind of message and words it for
 * printing. KindOfNote decides the kind from where the note stands in the order of ReadingNote,
 * with two notes named on their own. DescribeNote turns a note and its detail into the text shown
 * after the file and line. The two are separate calls, so a caller can choose by kind whether to
 * print before building the text.
 */
#include "srt/reading_notes.h"

// The kind follows from ranges of the enum's order, so moving an enumerator changes its kind. For
// example, ArrowSlip comes after CodePageSetAside and no later than NulInText, so it is a
// CountedWarning. FieldOver59 comes after InvalidSequence, so it is a Remark.
NoteKind KindOfNote(ReadingNote note) {
    // EndsOnStartFrame stands inside the range that gives Warning, so it has to be tested before
    // the range check or it would be counted as a plain warning.
    if (note == ReadingNote::EndsOnStartFrame) return NoteKind::FrameWarning;
    // PositionOutOfStep is the last enumerator, past every range below, so it is named here to be
    // a Warning rather than falling through to Remark.
    if (note <= ReadingNote::CodePageSetAside || note == ReadingNote::PositionOutOfStep) return NoteKind::Warning;
    if (note <= ReadingNote::NulInText) return NoteKind::CountedWarning;
    if (note <= ReadingNote::InvalidSequence) return NoteKind::Repair;
    return NoteKind::Remark;
}

std::string DescribeNote(ReadingNote note, std::string_view detail) {
    // The detail is copied into a string the result owns, since the view is valid for the call
    // only. The copy also lets it be joined with "+". It is empty when the note has none.
    const std::string more(detail);
    switch (note) {
        case ReadingNote::NoTimeLine: return "no time line for this subtitle; skipped";
        case ReadingNote::TimeLineUnread: return "time line does not read; subtitle skipped";
        case ReadingNote::LabelLineSkipped: return "line before the time line skipped: " + more;
        case ReadingNote::EndsBeforeZero: return "subtitle ends before time 0; skipped";
        case ReadingNote::StartsBeforeZero: return "subtitle starts before time 0; it starts at frame 0";
        case ReadingNote::BeyondLastFrame: return "frame beyond 2147483647 at this rate; subtitle skipped";
        case ReadingNote::NumberLineInText:
            return "number after a blank line without a time line after it; kept in the text";
        case ReadingNote::NumberKeptAsText:
            return "number before a time line, not after a blank line nor the counter before it plus one; kept in "
                   "the text";
        case ReadingNote::CodePageSetAside:
            return more + " text: read as such, not in the code page given";
        case ReadingNote::TimeLineKeptAsText: return "time line does not read; kept in the text";
        case ReadingNote::EndsOnStartFrame:
            return "subtitle ends on or before the frame it starts (" + more + "), shown for no frame; written as it is";
        case ReadingNote::ArrowSlip: return "time line with an arrow other than ' --> ', read as one";
        case ReadingNote::SeparatorSlip: return "time with '.', ';' or ':' before the milliseconds, read as ','";
        case ReadingNote::WidthSlip:
            return "time with fields of other widths than HH:MM:SS,mmm, read as the numbers they write";
        case ReadingNote::NoHoursSlip: return "time without hours, read as minutes and seconds";
        case ReadingNote::NoMillisecondsSlip: return "time without milliseconds, read as 0 milliseconds";
        case ReadingNote::LetterOSlip: return "time with the letter O for a digit 0";
        case ReadingNote::SpaceSlip: return "time with spaces after its separators, read without them";
        case ReadingNote::ShortEndSlip: return "end time without the hours of its start, read with the start's hours";
        case ReadingNote::MarkInText: return "byte-order mark at the start of a line, dropped";
        case ReadingNote::UndefinedByte:
            return "byte not defined in the input's code page, written as U+FFFD";
        case ReadingNote::NulInText: return "NUL byte in a text dropped, the text after it kept";
        case ReadingNote::LeadingBlankLines: return "blank lines before the first subtitle";
        case ReadingNote::ExtraBlankLines: return "two blank lines between subtitles";
        case ReadingNote::SpacesInBlankLine: return "blank line holding spaces or tabs";
        case ReadingNote::NoBlankLineBefore: return "no blank line before this subtitle";
        case ReadingNote::NoCounterLine: return "subtitle without a counter line";
        case ReadingNote::BlankLineInText: return "blank line inside a subtitle's text";
        case ReadingNote::BlankLineBeforeText: return "blank line between a time line and its text";
        case ReadingNote::EmptyText: return "subtitle without text";
        case ReadingNote::Encoding: return more + " text";
        case ReadingNote::CrOnlyLineEnds: return "lines end in CR alone";
        case ReadingNote::CharactersReplaced:
            // The detail is the count as text, so the singular is chosen only when it is exactly
            // "1". A detail of "3" reads "3 characters not in…".
            return more + (more == "1" ? " character" : " characters") +
                   " not in the output's code page, written as '?' (the first on this line)";
        case ReadingNote::TextUndecodable: return "text that does not read as UTF-8";
        case ReadingNote::MovedBeforeZero: return "subtitles moved before zero: " + more;
        case ReadingNote::MovedBeyondLastFrame: return "subtitles moved beyond the last frame number, skipped: " + more;
        case ReadingNote::LoneCrLineEnd: return "line ending in CR alone";
        case ReadingNote::InvalidSequence: return "bytes that do not decode, written as U+FFFD";
        case ReadingNote::EndBeforeStart: return "warning: subtitle ends before it starts";
        case ReadingNote::StartBeforePrevious: return "warning: subtitle starts before the one before it";
        case ReadingNote::FieldOver59: return "warning: minutes or seconds over 59";
        case ReadingNote::PositionOutOfStep: return "the reading by position gets out of step here: " + more;
    }
    // Reached only for a value that matches none of the named notes. Such a value is described by
    // its detail alone, which may be empty.
    return more;
}
