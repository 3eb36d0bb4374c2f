#include "content_reading.h"

#include "srt_line_kinds.h"

using Result = TextReader::Result;

Result ContentReading::Take(ContentLine& line, std::int64_t& number) {
    if (!putBack_.empty()) {
        taken_ = std::move(putBack_.front().text);
        number = putBack_.front().number;
        putBack_.pop_front();
        line = ContentLine{taken_, false};
        return Result::Line;
    }
    Result read = feed_.NextLine(line.text);
    line.isFeedLine = true;
    if (read == Result::Line) number = ++linesRead_;
    return read;
}

// Copied first: `text` may be the put-back line taken last.
void ContentReading::PutBack(std::string_view text, std::int64_t number) {
    KeptLine kept{std::string(text), number};
    putBack_.push_front(std::move(kept));
}

bool ContentReading::TakeTimeLine(std::string_view line, std::int64_t number) {
    TimeShape shape = ReadTimeLineByContent(line, ahead_);
    if (shape == TimeShape::None) return false;
    if (shape == TimeShape::Other) Note(ReadingNote::OtherTimeShape, number);
    recordAhead_ = true;
    aheadLine_ = number;
    return true;
}

Result ContentReading::NextRecord(WholeTimeFields& whole, ContentLine& first) {
    if (!recordAhead_) {
        Result found = FindRecord();
        if (found != Result::Line) return found;
    }
    recordAhead_ = false;
    whole = ahead_;
    const std::int64_t timeLine = aheadLine_;
    ++subtitles_;
    textEnded_ = false;
    atTextStart_ = true;
    blankPending_ = false;
    blankBeforeText_ = false;
    blankToGive_ = false;
    Result read = NextText(first);
    if (read == Result::Error) return read;
    if (read == Result::End) {
        first = ContentLine{};
        Note(ReadingNote::EmptyText, timeLine);
    }
    return Result::Line;
}

// A text runs from the line after its time line to a blank line that the
// end of the input, another blank line or the start of a record follows.
// The start of a record (a time line, or a counter line and a time line)
// also ends it without a blank line. Blank lines before it are dropped.
Result ContentReading::NextText(ContentLine& line) {
    if (textEnded_) return Result::End;
    if (blankToGive_) {
        blankToGive_ = false;
        line = held_;
        return Result::Line;
    }
    for (;;) {
        std::int64_t number = 0;
        Result read = Take(line, number);
        if (read != Result::Line) {
            textEnded_ = true;
            return read;
        }
        if (IsBlankLine(line.text)) {
            if (!line.text.empty()) Note(ReadingNote::SpacesInBlankLine, number);
            if (atTextStart_) {
                Note(ReadingNote::BlankLineBeforeText, number);
                blankBeforeText_ = true;
            } else if (blankPending_) {
                Note(ReadingNote::ExtraBlankLines, number);
                extraBlanksNoted_ = true;
                textEnded_ = true;
                return Result::End;
            }
            blankPending_ = !atTextStart_;
            continue;
        }
        if (MayBeCounterOrTime(line.text)) {
            Start start = RecordStartsAt(line, number, blankPending_);
            if (start == Start::Error) return Result::Error;
            if (start == Start::Record) {
                if (!blankPending_ && !blankBeforeText_) Note(ReadingNote::NoBlankLineBefore, number);
                textEnded_ = true;
                return Result::End;
            }
        }
        atTextStart_ = false;
        if (blankPending_) {
            // The blank line stays in the text: an empty line first, then this one.
            Note(ReadingNote::BlankLineInText, number - 1);
            blankPending_ = false;
            blankToGive_ = true;
            held_ = line;
            line = ContentLine{};
        }
        return Result::Line;
    }
}

// Whether `line`, a line of a text that begins with a digit, starts the
// next record: a time line, or a counter line that a time line follows
// (after a blank line, also one label line later). If not, `line` is
// given back as it was, and whatever was looked at after it is taken
// again next.
ContentReading::Start ContentReading::RecordStartsAt(ContentLine& line, std::int64_t number,
                                                     bool labelAllowed) {
    if (TakeTimeLine(line.text, number)) {
        Note(ReadingNote::NoCounterLine, number);
        return Start::Record;
    }
    if (!IsCounterLine(line.text)) return Start::NotRecord;
    candidate_.assign(line.text);
    bool found = false;
    if (TimeLineAhead(labelAllowed, found) == Result::Error) return Start::Error;
    if (found) return Start::Record;
    line = ContentLine{candidate_, false};
    return Start::NotRecord;
}

// After a counter line (or a line in its place): whether its time line
// comes next, or, with `labelAllowed`, one line later. What is looked at
// is put back when it is not.
Result ContentReading::TimeLineAhead(bool labelAllowed, bool& found) {
    ContentLine next;
    std::int64_t nextNumber = 0;
    Result read = Take(next, nextNumber);
    if (read != Result::Line) return read;
    if (TakeTimeLine(next.text, nextNumber)) {
        found = true;
        return read;
    }
    if (!labelAllowed || IsBlankLine(next.text)) {
        PutBack(next.text, nextNumber);
        return read;
    }
    label_.assign(next.text);
    ContentLine after;
    std::int64_t afterNumber = 0;
    read = Take(after, afterNumber);
    if (read == Result::Error) return read;
    if (read == Result::Line) {
        if (TakeTimeLine(after.text, afterNumber)) {
            Note(ReadingNote::LabelLineSkipped, nextNumber, label_);
            found = true;
            return read;
        }
        PutBack(after.text, afterNumber);
    }
    PutBack(label_, nextNumber);
    return Result::Line;
}

// Where a record is expected: blank lines are passed over; a time line
// starts a record without a counter; a counter line starts one when its
// time line follows, also one label line later. A line before a time line
// is a label; anything else is a record without a time line, skipped.
Result ContentReading::FindRecord() {
    bool inBlankRun = false;
    for (;;) {
        ContentLine line;
        std::int64_t number = 0;
        Result read = Take(line, number);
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
        if (TakeTimeLine(line.text, number)) {
            Note(ReadingNote::NoCounterLine, number);
            return Result::Line;
        }
        const bool counter = IsCounterLine(line.text);
        candidate_.assign(line.text);
        bool found = false;
        read = TimeLineAhead(counter, found);
        if (read == Result::Error) return read;
        if (found) {
            if (!counter) {
                Note(ReadingNote::LabelLineSkipped, number, candidate_);
                Note(ReadingNote::NoCounterLine, aheadLine_);
            }
            return Result::Line;
        }
        // The line that would be the time line, put back, tells why.
        auto hasArrow = [](std::string_view text) { return text.find("->") != std::string_view::npos; };
        std::int64_t timeLine = number;
        if (!hasArrow(candidate_) && !putBack_.empty() && hasArrow(putBack_.front().text))
            timeLine = putBack_.front().number;
        const bool unread = timeLine != number || hasArrow(candidate_);
        Note(unread ? ReadingNote::TimeLineUnread : ReadingNote::NoTimeLine, timeLine);
        read = SkipRecord();
        if (read != Result::Line) return read;
    }
}

// The rest of a record that cannot be read: up to a blank line, or to a
// counter or time line, which may start the next record and is taken again.
Result ContentReading::SkipRecord() {
    for (;;) {
        ContentLine line;
        std::int64_t number = 0;
        Result read = Take(line, number);
        if (read != Result::Line) return read;
        if (IsBlankLine(line.text)) return read;
        WholeTimeFields unused;
        if (MayBeCounterOrTime(line.text) &&
            (IsCounterLine(line.text) || ReadTimeLineByContent(line.text, unused) != TimeShape::None)) {
            PutBack(line.text, number);
            return read;
        }
    }
}
