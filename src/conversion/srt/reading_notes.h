// What a run's reading of an .srt text found worth telling: subtitles it
// had to skip, lines it read as they surely mean although they were
// written otherwise, repairs of the layout that change no time and no
// text, and, for the reading by position, where the file's layout gets it
// out of step. The run reports them through ReadingNotes; the caller
// decides what to print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ReadingNote {
    // Subtitles lost, lines dropped or read otherwise than they stand:
    // a warning at each place.
    NoTimeLine,          // a record whose time line never comes, skipped
    TimeLineUnread,      // a line shaped like a time line whose times do not read, its record skipped
    LabelLineSkipped,    // a line between counter and time line (detail: its text)
    EndsBeforeZero,      // a subtitle that ends before time zero, skipped
    StartsBeforeZero,    // a subtitle that starts before time zero, started at frame 0
    BeyondLastFrame,     // a subtitle with a frame beyond 2^31 - 1 at the rate, skipped
    NumberLineInText,    // a number after a blank line inside a text, no time line after it: kept as text
    // What an option did to the text or the times, told once for the run.
    CharactersReplaced,  // characters the output's code page lacks, at the first (detail: how many)
    TextUndecodable,     // a text line that does not read as UTF-8; the run stops there
    MovedBeforeZero,     // times moved before zero (retiming.h), at the first (detail: how many of each kind)
    MovedBeyondLastFrame,  // moved beyond the last frame number, skipped (detail: how many)
    NumberKeptAsText,    // a number right before a time line, not the counter before it plus one: kept as text
    TimeLineKeptAsText,  // a line shaped like a time line whose times do not read, inside a text: kept there
    EndsOnStartFrame,    // a subtitle whose end frame is not after its start frame (detail: its head)
    CodePageSetAside,    // a byte-order mark (or UTF-16 by its shape) won over the input's code page (detail: the encoding)
    // Slips in how a time line or a text is written, each read as it surely
    // means: one warning per kind, at its first line, with how many lines.
    ArrowSlip,           // detail: the arrow as written
    SeparatorSlip,
    WidthSlip,
    NoHoursSlip,
    NoMillisecondsSlip,
    LetterOSlip,
    SpaceSlip,
    ShortEndSlip,
    MarkInText,          // a byte-order mark at the start of a line after the first, dropped
    UndefinedByte,       // a byte the input's code page leaves undefined, read as U+FFFD
    NulInText,           // NUL bytes dropped from a text line, the text after them kept
    // Repairs that keep every subtitle and change no time and no text.
    LeadingBlankLines,   // blank lines before the first subtitle
    ExtraBlankLines,     // two or more blank lines between subtitles
    SpacesInBlankLine,   // a blank line holding spaces or tabs
    NoBlankLineBefore,   // a subtitle that follows the text before it without a blank line
    NoCounterLine,       // a subtitle without its counter line
    BlankLineInText,     // a blank line kept inside a subtitle's text
    BlankLineBeforeText, // a blank line between a time line and its text, dropped
    EmptyText,           // a subtitle without text, written as its frames alone
    Encoding,            // the text was decoded (detail: the encoding's name)
    CrOnlyLineEnds,      // lines that end in CR alone throughout the start
    LoneCrLineEnd,       // a line that ends in a CR alone
    InvalidSequence,     // bytes that do not decode, written as U+FFFD
    // Times that are odd but read as they stand: told by --check, which
    // they do not fail.
    EndBeforeStart,
    StartBeforePrevious,
    FieldOver59,         // minutes or seconds over 59
    // The reading by position, at the first line where the layout puts it
    // out of step (detail: why).
    PositionOutOfStep,
};

// A FrameWarning is about what the frames at the chosen rate make of a
// subtitle, no fault of the file: warned in a conversion, never a reason
// for --check to fail.
enum class NoteKind { Warning, CountedWarning, Repair, Remark, FrameWarning };
NoteKind KindOfNote(ReadingNote note);

// How a note reads in a message, after "FILE:LINE: ".
std::string DescribeNote(ReadingNote note, std::string_view detail);

class ReadingNotes {
public:
    virtual ~ReadingNotes() = default;
    // `line` counts the lines of the text as read, from 1; `detail` is
    // valid for the call only (empty when the note has none).
    virtual void Note(ReadingNote note, std::int64_t line, std::string_view detail) = 0;
    // Whether the remarks are wanted: looking for them costs a conversion
    // some time on every subtitle.
    virtual bool WantsRemarks() const { return true; }
};
