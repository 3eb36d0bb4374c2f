// The reading of an .srt text by the content of its lines: where a record
// starts, which lines are its text and where that text ends, for files
// that do not keep the usual layout (no counters, blank lines missing,
// doubled or holding spaces, label lines, other shapes of time line).
//
// The record loop asks it for the next record and then for the next text
// line of that record, as it asks the reading by position. Its rules:
//
//   every line:
//     a byte-order mark at its start is dropped, and counts as a blank
//       line before it (another file joined to this one).
//   next record (FindRecord):
//     blank lines are passed over;
//     a time line (srt_line_kinds.h) starts a record without a counter;
//     a counter line starts a record when its time line follows, directly
//       or after one label line;
//     a line right before a time line is a label, skipped;
//     anything else is a record without a time line, skipped up to a blank
//       line or to a counter or time line (SkipRecord).
//   its text (NextText, NextTextApart):
//     blank lines before the first text line are dropped;
//     a blank line ends the text when the end of the input, another blank
//       line or the start of a record follows; else it stays in the text
//       as an empty line;
//     the start of a record ends the text without a blank line too: a time
//       line, or a counter line and a time line (RecordStartsAt). A counter
//       line counts when a blank line comes before it (kept or dropped),
//       when the text has no line yet, or when it is the counter before
//       plus one; else it is text (a text may hold a year). After a blank
//       line a label may stand between counter and time line. A line shaped
//       like a time line whose times do not read starts a record (which
//       FindRecord skips) where a counter would count without being the
//       next one; after a text line it stays in the text;
//     every other line is a text line.
//
// Where the text stands is one state (TextAt), from Start at each record:
//
//   Start      a text line: Line          a blank line: Start (dropped)
//   Line       a text line: Line          a blank line: Blank
//   Blank      a text line: BlankKept     a blank line: End
//   BlankKept  the text line held is given: Line
//   any        the end of the input, or the start of a record: End
//
// To decide whether a blank or a digit line ends a text it looks ahead at
// most two lines; only those few lines are copied (linesToReadAgain_), and
// only while undecided. The usual line of the usual record is told apart
// inline; the rest goes apart (the members marked noinline). Whether the
// next line of a text is simply the source's next one (the state Start or
// Line, nothing to read again) is kept in one member, worked out again
// wherever the reading apart changes either, so that the usual line asks
// one test.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "srt/reading_notes.h"
#include "srt/srt_line_kinds.h"
#include "text/text_stream.h"  // TextReader::Result
#include "frames/time_codes.h"   // WholeTimeFields

// A line handed out: its text as read (a NUL byte not yet cut), and
// whether it is the source's latest line, still standing where the source
// put it, rather than a copy kept here.
struct ContentLine {
    std::string_view text{""};  // never a null pointer, which no copy may be given
    bool isSourceLine = false;
    // Its line, from 1, for a copy (0 for a blank line kept in a text); the
    // source's latest line is the reading's LinesRead().
    std::int64_t number = 0;
};

// `LineSource` gives the lines one by one: TextReader::Result
// NextLine(std::string_view&), Error also for an interruption, each read
// followed by the progress; or NextLineUntold(std::string_view&), whose
// progress (and interruption) Told(Result) tells, unless another read
// follows at once. A small handle on where the lines come from, given
// with each call rather than kept: inline in the caller, the caller's own
// handle is seen through, so that no line loads it. A template, so that
// the usual lines of the usual record are told apart inline, in the
// reading's own loop; what is unusual goes apart.
template <class LineSource>
class ContentReading {
public:
    using Result = TextReader::Result;
    // `notes` may be null.
    explicit ContentReading(ReadingNotes* notes) : notes_(notes) {}
    ContentReading(const ContentReading&) = delete;
    ContentReading& operator=(const ContentReading&) = delete;

    // The next record: its times (valid until the next call) and its
    // first text line (empty text when it has none). End when no record is
    // left.
    Result NextRecord(LineSource source, const SubtitleTimes*& times, ContentLine& first);
    // The record's next text line; End after its last.
    [[gnu::always_inline]] Result NextText(LineSource source, ContentLine& line);

    std::int64_t LinesRead() const { return linesRead_; }
    // The line number of a text line just handed out.
    std::int64_t LineOf(const ContentLine& line) const { return line.isSourceLine ? linesRead_ : line.number; }
    std::int64_t Subtitles() const { return subtitles_; }
    // The time line of the record handed out last.
    std::int64_t TimeLineNumber() const { return handedOut_->line; }

private:
    struct KeptLine {
        std::string text;
        std::int64_t number;
    };
    enum class Start { Record, NotRecord, Error };
    // Where the record's text stands (see the overview above).
    enum class TextAt {
        Start,      // no text line given yet: blank lines are dropped
        Line,       // after a text line
        Blank,      // after a blank line that followed a text line: it ends the text or stays in it
        BlankKept,  // the blank line given as an empty text line; lineAfterKeptBlank_ comes next
        End,        // the text is over
    };

    // Nothing looked at ahead or pending: the source's next line is the
    // text's next line, unless it is told otherwise. Worked out where the
    // state or the lines to read again change apart (NextRecord,
    // NextTextApart) and kept in nextLineFromSource_, so that the usual
    // line asks one member.
    bool NextLineFromSource() const {
        return (textAt_ == TextAt::Start || textAt_ == TextAt::Line) && linesToReadAgain_.empty();
    }
    [[gnu::always_inline]] Result EndOfUsualText(LineSource source, ContentLine& line);
    [[gnu::noinline]] Result NextTextApart(LineSource source, ContentLine& line) {
        const Result read = TextApart(source, line);
        nextLineFromSource_ = NextLineFromSource();
        return read;
    }
    Result TextApart(LineSource source, ContentLine& line);
    Result ReadLine(LineSource source, ContentLine& line, std::int64_t& number);
    void ReadAgainLater(std::string_view text, std::int64_t number);
    void DropMark(ContentLine& line, std::int64_t number);
    [[gnu::noinline]] Result FindRecord(LineSource source);
    Start RecordAt(LineSource source, const ContentLine& line, std::int64_t number);
    void TellRecordSkipped(TimeShape found, std::int64_t number);
    bool BlankLineEndsText(const ContentLine& line, std::int64_t number);
    void GiveTextLine(ContentLine& line, std::int64_t number, bool afterBlank);
    Result SkipRecord(LineSource source);
    // What stands before a line that may start a record.
    struct Boundary {
        bool blankBefore;  // a blank line, kept or dropped, or a byte-order mark dropped from the line
        bool noTextYet;    // the record before has no text line yet
    };
    Start RecordStartsAt(LineSource source, ContentLine& line, std::int64_t number, Boundary boundary);
    Result TimeLineAhead(LineSource source, bool labelAllowed, TimeShape& found);
    TimeShape TakeTimeLine(std::string_view line, std::int64_t number);
    void NoteSlips(unsigned slips, std::int64_t number);
    static bool IsTime(TimeShape shape) { return shape == TimeShape::Usual || shape == TimeShape::Other; }
    void Note(ReadingNote note, std::int64_t line, std::string_view detail = {}) {
        if (notes_) notes_->Note(note, line, detail);
    }

    ReadingNotes* const notes_;
    std::int64_t linesRead_ = 0;
    std::int64_t subtitles_ = 0;
    std::deque<KeptLine> linesToReadAgain_;  // lines looked at ahead, first to be read next
    std::string lineReadAgain_;              // the one of them read last
    std::string candidate_;         // a digit line while it is looked past
    // The usual counter in a few bytes, read as a number only when asked
    // for (LastCounter). The next record's is copied here whole once its
    // time line has read; till then the last record's stays.
    static constexpr std::size_t kShortCounter = 16;
    char shortCounter_[kShortCounter];
    // 1 to 16 bytes in two overlapping pieces of fixed size, with no call
    // (a copy of a few bytes costs the library's memcpy more than the bytes).
    static void CopyShort(char* to, const char* from, std::size_t size) {
        if (size >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size > 0) {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }
    std::string label_;
    // The next record's time line was found, while ending the text before it.
    bool nextRecordFound_ = false;
    // A record's time line: its fields and its line.
    struct TimeLineRead {
        SubtitleTimes times{};
        std::int64_t line = 0;
    };
    // The time lines of the record handed out last and of the one found
    // ahead, by turns (the pointers swap), so that the first stay where
    // they were read until the next record (a copy loaded right after the
    // small stores that made it would wait for them).
    TimeLineRead timeLines_[2];
    TimeLineRead* handedOut_ = &timeLines_[0];
    TimeLineRead* ahead_ = &timeLines_[1];
    SubtitleTimes& Ahead() { return ahead_->times; }
    std::string_view aheadText_;    // the one found ahead as read, until the next line is taken
    std::int64_t unreadLine_ = 0;   // a time line found ahead that does not read
    // The counter of the last record that had one: a number line right
    // before a time line, without a blank line before it, counts only
    // above it (files skip and restart their numbers; a text may hold a
    // year).
    std::uint64_t lastCounter_ = 0;
    std::int64_t slipsNotedAt_ = 0;  // the line whose slips were told last
    // The size of the last counter when it stands in shortCounter_, not yet
    // read as lastCounter_; 0 when not.
    std::size_t lastCounterShort_ = 0;
    std::uint64_t LastCounter() {
        if (lastCounterShort_ > 0)
            SetLastCounter(CounterValue(std::string_view(shortCounter_, lastCounterShort_)));
        return lastCounter_;
    }
    void SetLastCounter(std::uint64_t counter) {
        lastCounter_ = counter;
        lastCounterShort_ = 0;
    }
    TextAt textAt_ = TextAt::End;
    bool nextLineFromSource_ = false;  // NextLineFromSource(), as last worked out
    bool blanksDroppedBeforeText_ = false;  // in this record's text: then no note on a missing blank line
    ContentLine lineAfterKeptBlank_;
    // The source gave its end: it is not read again (each read is followed
    // by the progress, and by position the end is read once too).
    bool inputEnded_ = false;
    bool extraBlanksNoted_ = false;  // the blank lines after a text, told once
    bool markBefore_ = false;  // the line read last began with a byte-order mark, dropped
};

template <class LineSource>
typename ContentReading<LineSource>::Result ContentReading<LineSource>::ReadLine(
    LineSource source, ContentLine& line, std::int64_t& number) {
    if (!linesToReadAgain_.empty()) {
        lineReadAgain_ = std::move(linesToReadAgain_.front().text);
        number = linesToReadAgain_.front().number;
        linesToReadAgain_.pop_front();
        line = ContentLine{lineReadAgain_, false, number};
        DropMark(line, number);
        return Result::Line;
    }
    if (inputEnded_) return Result::End;
    Result read = source.NextLine(line.text);
    line.isSourceLine = true;
    if (read == Result::Line) number = ++linesRead_;
    inputEnded_ = read == Result::End;
    if (read == Result::Line) DropMark(line, number);
    return read;
}

// A byte-order mark at the start of a line after the first is the start
// of another file joined to this one: dropped, and taken as a blank line
// before the line.
template <class LineSource>
void ContentReading<LineSource>::DropMark(ContentLine& line, std::int64_t number) {
    markBefore_ = StartsWithMark(line.text);
    if (!markBefore_) return;
    line.text.remove_prefix(kMark.size());
    Note(ReadingNote::MarkInText, number);
}

// Copied first: `text` may be the put-back line taken last.
template <class LineSource>
void ContentReading<LineSource>::ReadAgainLater(std::string_view text, std::int64_t number) {
    KeptLine kept{std::string(text), number};
    linesToReadAgain_.push_front(std::move(kept));
}

// A time line read is the next record's; its slips are told.
template <class LineSource>
TimeShape ContentReading<LineSource>::TakeTimeLine(std::string_view line, std::int64_t number) {
    unsigned slips = 0;
    const TimeShape shape = ReadTimeLineByContent(line, Ahead(), slips);
    if (!IsTime(shape)) return shape;
    if (slips != 0) NoteSlips(slips, number);
    nextRecordFound_ = true;
    ahead_->line = number;
    aheadText_ = line;
    return shape;
}

template <class LineSource>
void ContentReading<LineSource>::NoteSlips(unsigned slips, std::int64_t number) {
    // A time line looked at ahead and taken again later is told once.
    if (number == slipsNotedAt_) return;
    slipsNotedAt_ = number;
    static constexpr struct {
        unsigned slip;
        ReadingNote note;
    } kNotes[] = {{kArrowSlip, ReadingNote::ArrowSlip},       {kSeparatorSlip, ReadingNote::SeparatorSlip},
                  {kWidthSlip, ReadingNote::WidthSlip},       {kNoHoursSlip, ReadingNote::NoHoursSlip},
                  {kNoMillisecondsSlip, ReadingNote::NoMillisecondsSlip}, {kLetterOSlip, ReadingNote::LetterOSlip},
                  {kSpaceSlip, ReadingNote::SpaceSlip},       {kShortEndSlip, ReadingNote::ShortEndSlip}};
    static_assert(sizeof kNotes / sizeof *kNotes == kTimeSlipKinds);
    for (const auto& n : kNotes)
        if (slips & n.slip) Note(n.note, number);
}

template <class LineSource>
typename ContentReading<LineSource>::Result ContentReading<LineSource>::NextRecord(
    LineSource source, const SubtitleTimes*& times, ContentLine& first) {
    if (!nextRecordFound_) {
        Result found = FindRecord(source);
        if (found != Result::Line) return found;
    }
    nextRecordFound_ = false;
    std::swap(handedOut_, ahead_);
    times = &handedOut_->times;
    ++subtitles_;
    textAt_ = TextAt::Start;
    nextLineFromSource_ = linesToReadAgain_.empty();
    blanksDroppedBeforeText_ = false;
    Result read = NextText(source, first);
    if (read == Result::Error) return read;
    if (read == Result::End) {
        first = ContentLine{};
        Note(ReadingNote::EmptyText, handedOut_->line);
    }
    return Result::Line;
}

// The usual text line (one that begins with neither white space nor a
// digit) is told at once, and so is the usual end of a text: an empty
// line, a counter line and a usual time line.
template <class LineSource>
inline typename ContentReading<LineSource>::Result ContentReading<LineSource>::NextText(
    LineSource source, ContentLine& line) {
    if (!nextLineFromSource_) return NextTextApart(source, line);
    // The progress is told once the line is known, before it is counted:
    // the blank line that ends a text has none of its own (the read that
    // follows it tells it), as by position.
    Result read = source.NextLineUntold(line.text);
    if (read == Result::Line) [[likely]] {
        line.isSourceLine = true;
        if (IsPlainTextLine(line.text)) {
            textAt_ = TextAt::Line;
            read = source.Told(read);
            ++linesRead_;
            return read;
        }
        if (line.text.empty() && textAt_ == TextAt::Line) {
            ++linesRead_;
            return EndOfUsualText(source, line);
        }
    }
    read = source.Told(read);
    if (read != Result::Line) {
        textAt_ = TextAt::End;
        nextLineFromSource_ = false;
        inputEnded_ = read == Result::End;
        return read;
    }
    ++linesRead_;
    ReadAgainLater(line.text, linesRead_);
    return NextTextApart(source, line);
}

// After an empty line in a text. What is not the usual start of a record
// is put back for the reading apart, with the blank line pending.
// The lines after it are read into `line`, which is given nothing more
// before the reading apart sets it again.
template <class LineSource>
inline typename ContentReading<LineSource>::Result ContentReading<LineSource>::EndOfUsualText(
    LineSource source, ContentLine& line) {
    std::string_view& next = line.text;
    Result read = source.NextLine(next);
    if (read == Result::Error) return read;
    if (read == Result::End) {
        textAt_ = TextAt::End;
        nextLineFromSource_ = false;
        inputEnded_ = true;
        return read;
    }
    ++linesRead_;
    if (IsCounterLine(next)) {
        // Kept while the time line is read: the short one whole, in a
        // piece of fixed size, so that it is stored again without a call.
        const std::size_t counterSize = next.size();
        char counterAhead[kShortCounter];
        if (counterSize <= kShortCounter)
            CopyShort(counterAhead, next.data(), counterSize);
        else
            candidate_.assign(next);
        read = source.NextLine(next);
        if (read == Result::Error) return read;
        const std::int64_t counterNumber = linesRead_;
        if (read == Result::Line) {
            ++linesRead_;
            // Set before the time line is known to read: only a record found
            // ahead is taken from there.
            TimeLineRead& ahead = *ahead_;
            ahead.line = linesRead_;
            unsigned slips = 0;
            if (ReadTimeLineByContent(next, ahead.times, slips) == TimeShape::Usual) {
                if (counterSize <= kShortCounter) {
                    std::memcpy(shortCounter_, counterAhead, kShortCounter);
                    lastCounterShort_ = counterSize;
                } else {
                    SetLastCounter(CounterValue(candidate_));
                }
                nextRecordFound_ = true;
                textAt_ = TextAt::End;
                nextLineFromSource_ = false;
                return Result::End;
            }
            ReadAgainLater(next, linesRead_);
        } else {
            inputEnded_ = true;
        }
        ReadAgainLater(counterSize <= kShortCounter ? std::string_view(counterAhead, counterSize)
                                                    : std::string_view(candidate_),
                       counterNumber);
    } else {
        ReadAgainLater(next, linesRead_);
    }
    textAt_ = TextAt::Blank;
    return NextTextApart(source, line);
}

// A text runs from the line after its time line to a blank line that the
// end of the input, another blank line or the start of a record follows.
// The start of a record (a time line, or a counter line and a time line)
// also ends it without a blank line. Blank lines before it are dropped.
template <class LineSource>
typename ContentReading<LineSource>::Result ContentReading<LineSource>::TextApart(
    LineSource source, ContentLine& line) {
    if (textAt_ == TextAt::End) return Result::End;
    if (textAt_ == TextAt::BlankKept) {
        textAt_ = TextAt::Line;
        line = lineAfterKeptBlank_;
        return Result::Line;
    }
    for (;;) {
        std::int64_t number = 0;
        Result read = ReadLine(source, line, number);
        if (read != Result::Line) {
            textAt_ = TextAt::End;
            return read;
        }
        if (IsBlankLine(line.text)) {
            if (BlankLineEndsText(line, number)) return Result::End;
            continue;
        }
        const bool afterBlank = textAt_ == TextAt::Blank;
        if (MayBeCounterOrTime(line.text)) {
            const Boundary boundary{afterBlank || markBefore_ || (textAt_ == TextAt::Start && blanksDroppedBeforeText_),
                                    textAt_ == TextAt::Start};
            Start start = RecordStartsAt(source, line, number, boundary);
            if (start == Start::Error) return Result::Error;
            if (start == Start::Record) {
                if (!afterBlank && !blanksDroppedBeforeText_) Note(ReadingNote::NoBlankLineBefore, number);
                textAt_ = TextAt::End;
                return Result::End;
            }
        }
        GiveTextLine(line, number, afterBlank);
        return Result::Line;
    }
}

// A blank line in a text, by the state table: dropped before the text,
// the end of the text after another, else pending. Whether the text ends.
template <class LineSource>
bool ContentReading<LineSource>::BlankLineEndsText(const ContentLine& line, std::int64_t number) {
    if (!line.text.empty()) Note(ReadingNote::SpacesInBlankLine, number);
    switch (textAt_) {
        case TextAt::Start:
            Note(ReadingNote::BlankLineBeforeText, number);
            blanksDroppedBeforeText_ = true;
            return false;
        case TextAt::Blank:
            Note(ReadingNote::ExtraBlankLines, number);
            extraBlanksNoted_ = true;
            textAt_ = TextAt::End;
            return true;
        default:
            textAt_ = TextAt::Blank;
            return false;
    }
}

// A text line; after a pending blank line, that one first as an empty line.
template <class LineSource>
void ContentReading<LineSource>::GiveTextLine(ContentLine& line, std::int64_t number, bool afterBlank) {
    textAt_ = TextAt::Line;
    if (!afterBlank) return;
    // The blank line stays in the text: an empty line first, then this one.
    Note(ReadingNote::BlankLineInText, number - 1);
    textAt_ = TextAt::BlankKept;
    lineAfterKeptBlank_ = line;
    line = ContentLine{};
}

// Whether `line`, a line of a text that may be a counter or a time line,
// starts the next record: a time line, or a counter line that a time line
// follows (after a blank line, also one label line later). A counter line
// counts when a blank line comes before it, when the text has no line yet,
// or when it is the counter before plus one; else it stays in the text (a
// text may hold a year). A line shaped like a time line whose times do not
// read starts a record (skipped, as FindRecord tells) where a counter would
// count without being the next one; in the middle of a text it stays there.
// If not, `line` is given back as it was, and whatever was looked at after
// it is taken again next.
template <class LineSource>
typename ContentReading<LineSource>::Start ContentReading<LineSource>::RecordStartsAt(
    LineSource source, ContentLine& line, std::int64_t number, Boundary boundary) {
    const bool atBoundary = boundary.blankBefore || boundary.noTextYet;
    // A counter line, the usual case, is never a time line as well.
    if (!IsCounterLine(line.text)) {
        const TimeShape shape = TakeTimeLine(line.text, number);
        if (shape == TimeShape::None) return Start::NotRecord;
        if (shape == TimeShape::Unreadable) {
            if (!atBoundary) {
                Note(ReadingNote::TimeLineKeptAsText, number);
                return Start::NotRecord;
            }
            ReadAgainLater(line.text, number);
        } else {
            Note(ReadingNote::NoCounterLine, number);
        }
        return Start::Record;
    }
    candidate_.assign(line.text);
    TimeShape found = TimeShape::None;
    if (TimeLineAhead(source, boundary.blankBefore, found) == Result::Error) return Start::Error;
    const std::uint64_t counter = CounterValue(candidate_);
    const bool counts = atBoundary || (LastCounter() != UINT64_MAX && counter == LastCounter() + 1);
    if (found == TimeShape::Unreadable) {
        ReadAgainLater(aheadText_, unreadLine_);
        if (counts) {
            ReadAgainLater(candidate_, number);
            return Start::Record;
        }
        Note(ReadingNote::NumberKeptAsText, number);
    } else if (IsTime(found)) {
        if (counts) {
            SetLastCounter(counter);
            return Start::Record;
        }
        // A number of the text: its time line is taken again, as a record's without counter.
        nextRecordFound_ = false;
        ReadAgainLater(aheadText_, ahead_->line);
        Note(ReadingNote::NumberKeptAsText, number);
    } else if (boundary.blankBefore) {
        Note(ReadingNote::NumberLineInText, number);
    }
    line = ContentLine{candidate_, false, number};
    return Start::NotRecord;
}

// After a counter line (or a line in its place): whether its time line
// comes next, or, with `labelAllowed`, one line later. What is looked at
// is put back when it is not, except a line shaped like a time line that
// does not read (Unreadable), which is left at aheadText_ and unreadLine_.
template <class LineSource>
typename ContentReading<LineSource>::Result ContentReading<LineSource>::TimeLineAhead(
    LineSource source, bool labelAllowed, TimeShape& found) {
    ContentLine next;
    std::int64_t nextNumber = 0;
    Result read = ReadLine(source, next, nextNumber);
    if (read != Result::Line) return read;
    found = TakeTimeLine(next.text, nextNumber);
    if (found == TimeShape::Unreadable) {
        aheadText_ = next.text;
        unreadLine_ = nextNumber;
    }
    if (found != TimeShape::None) return read;
    if (!labelAllowed || IsBlankLine(next.text)) {
        ReadAgainLater(next.text, nextNumber);
        return read;
    }
    label_.assign(next.text);
    ContentLine after;
    std::int64_t afterNumber = 0;
    read = ReadLine(source, after, afterNumber);
    if (read == Result::Error) return read;
    if (read == Result::Line) {
        if (IsTime(TakeTimeLine(after.text, afterNumber))) {
            Note(ReadingNote::LabelLineSkipped, nextNumber, label_);
            found = TimeShape::Other;
            return read;
        }
        ReadAgainLater(after.text, afterNumber);
    }
    ReadAgainLater(label_, nextNumber);
    return Result::Line;
}

// Where a record is expected: blank lines are passed over; a time line
// starts a record without a counter; a counter line starts one when its
// time line follows, also one label line later. A line before a time line
// is a label; anything else is a record without a time line, skipped.
template <class LineSource>
typename ContentReading<LineSource>::Result ContentReading<LineSource>::FindRecord(LineSource source) {
    bool inBlankRun = false;
    for (;;) {
        ContentLine line;
        std::int64_t number = 0;
        Result read = ReadLine(source, line, number);
        if (read != Result::Line) return read;
        if (IsBlankLine(line.text)) {
            if (!line.text.empty()) Note(ReadingNote::SpacesInBlankLine, number);
            if (!inBlankRun && !extraBlanksNoted_)
                Note(subtitles_ == 0 ? ReadingNote::LeadingBlankLines : ReadingNote::ExtraBlankLines, number);
            inBlankRun = true;
            continue;
        }
        inBlankRun = false;
        extraBlanksNoted_ = false;
        const Start start = RecordAt(source, line, number);
        if (start == Start::Error) return Result::Error;
        if (start == Start::Record) return Result::Line;
        read = SkipRecord(source);
        if (read != Result::Line) return read;
    }
}

// Whether the line that is not blank, where a record is expected, starts
// one: a time line, or a counter line or a label that a time line follows.
// If not, why is told, and the record is to be skipped.
template <class LineSource>
typename ContentReading<LineSource>::Start ContentReading<LineSource>::RecordAt(
    LineSource source, const ContentLine& line, std::int64_t number) {
    const bool counter = IsCounterLine(line.text);
    TimeShape found = TimeShape::None;
    if (!counter) {
        found = TakeTimeLine(line.text, number);
        if (IsTime(found)) {
            Note(ReadingNote::NoCounterLine, number);
            return Start::Record;
        }
    }
    if (found != TimeShape::None) {
        unreadLine_ = number;
    } else {
        candidate_.assign(line.text);
        if (TimeLineAhead(source, counter, found) == Result::Error) return Start::Error;
        if (IsTime(found)) {
            if (!counter) {
                Note(ReadingNote::LabelLineSkipped, number, candidate_);
                Note(ReadingNote::NoCounterLine, ahead_->line);
            } else {
                SetLastCounter(CounterValue(candidate_));
            }
            return Start::Record;
        }
    }
    TellRecordSkipped(found, number);
    return Start::NotRecord;
}

// Why the record at `number` is skipped: its time line does not read, or
// it has none. The line that would be the time line, put back, tells.
template <class LineSource>
void ContentReading<LineSource>::TellRecordSkipped(TimeShape found, std::int64_t number) {
    if (found == TimeShape::Unreadable) return Note(ReadingNote::TimeLineUnread, unreadLine_);
    std::int64_t timeLine = number;
    if (!HoldsArrow(candidate_) && !linesToReadAgain_.empty() && HoldsArrow(linesToReadAgain_.front().text))
        timeLine = linesToReadAgain_.front().number;
    const bool unread = timeLine != number || HoldsArrow(candidate_);
    Note(unread ? ReadingNote::TimeLineUnread : ReadingNote::NoTimeLine, timeLine);
}

// The rest of a record that cannot be read: up to a blank line, or to a
// counter or time line, which may start the next record and is taken again.
template <class LineSource>
typename ContentReading<LineSource>::Result ContentReading<LineSource>::SkipRecord(LineSource source) {
    for (;;) {
        ContentLine line;
        std::int64_t number = 0;
        Result read = ReadLine(source, line, number);
        if (read != Result::Line) return read;
        if (IsBlankLine(line.text)) return read;
        if (MayBeCounterOrTime(line.text) && (IsCounterLine(line.text) || IsTimeLineByContent(line.text))) {
            ReadAgainLater(line.text, number);
            return read;
        }
    }
}
