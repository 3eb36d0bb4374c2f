// What a run's reading of an .srt text found worth telling: subtitles it
// had to skip, repairs that kept every subtitle, and, for the reading by
// position, where the file's layout gets it out of step. The run reports
// them through ReadingNotes; the caller decides what to print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ReadingNote {
    // Subtitles lost or lines dropped: always worth a warning.
    NoTimeLine,          // a record whose time line never comes, skipped
    TimeLineUnread,      // a line with "-->" that does not read as a time line, its record skipped
    LabelLineSkipped,    // a line between counter and time line (detail: its text)
    // Repairs that keep every subtitle.
    LeadingBlankLines,   // blank lines before the first subtitle
    ExtraBlankLines,     // two or more blank lines between subtitles
    SpacesInBlankLine,   // a blank line holding spaces or tabs
    NoBlankLineBefore,   // a subtitle that follows the text before it without a blank line
    NoCounterLine,       // a subtitle without its counter line
    BlankLineInText,     // a blank line kept inside a subtitle's text
    BlankLineBeforeText, // a blank line between a time line and its text, dropped
    EmptyText,           // a subtitle without text, written as its frames alone
    OtherTimeShape,      // a time line with "." or ":" before the milliseconds, fewer digits or none
    Encoding,            // the text was decoded (detail: the encoding's name)
    CrOnlyLineEnds,      // lines that end in CR alone
    InvalidSequences,    // bytes that do not decode, written as U+FFFD (detail: how many)
    // Written in another encoding (a text filter that recodes).
    CharactersReplaced,  // characters the output's code page lacks, at the first (detail: how many)
    TextUndecodable,     // a text line that does not read as UTF-8; the run stops there
    // Times moved before their frames (retiming.h), at the first time line
    // of each kind.
    MovedBeforeZero,       // detail: how many, skipped and started at frame 0
    MovedBeyondLastFrame,  // skipped (detail: how many)
    // The reading by position, at the first line where the layout puts it
    // out of step (detail: why).
    PositionOutOfStep,
};

// True for the notes of subtitles that are lost or lines that are dropped,
// which are told even without being asked for.
bool IsWarning(ReadingNote note);

// How a note reads in a message, after "FILE:LINE: ".
std::string DescribeNote(ReadingNote note, std::string_view detail);

class ReadingNotes {
public:
    virtual ~ReadingNotes() = default;
    // `line` counts the lines of the text as read, from 1; `detail` is
    // valid for the call only (empty when the note has none).
    virtual void Note(ReadingNote note, std::int64_t line, std::string_view detail) = 0;
};
