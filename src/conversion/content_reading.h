// The reading of an .srt text by the content of its lines: where a record
// starts, which lines are its text and where that text ends, for files
// that do not keep the usual layout (no counters, blank lines missing,
// doubled or holding spaces, label lines, other shapes of time line).
//
// The record loop asks it for the next record and then for the next text
// line of that record, as it asks the reading by position. To decide
// whether a blank or a digit line ends a text it looks ahead at most two
// lines; only those few lines are copied, and only while undecided.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "reading_notes.h"
#include "text_stream.h"  // TextReader::Result
#include "time_codes.h"   // WholeTimeFields

// Where the reading takes its lines from, one by one (Error also for an
// interruption).
class LineFeed {
public:
    virtual ~LineFeed() = default;
    virtual TextReader::Result NextLine(std::string_view& line) = 0;
};

// A line handed out: its text as read (a NUL byte not yet cut), and
// whether it is the feed's latest line, still standing where the feed
// put it, rather than a copy kept here.
struct ContentLine {
    std::string_view text;
    bool isFeedLine = false;
};

class ContentReading {
public:
    // `notes` may be null.
    ContentReading(LineFeed& feed, ReadingNotes* notes) : feed_(feed), notes_(notes) {}
    ContentReading(const ContentReading&) = delete;
    ContentReading& operator=(const ContentReading&) = delete;

    // The next record: its time fields and its first text line (empty
    // text when it has none). End when no record is left.
    TextReader::Result NextRecord(WholeTimeFields& whole, ContentLine& first);
    // The record's next text line; End after its last.
    TextReader::Result NextText(ContentLine& line);

    std::int64_t LinesRead() const { return linesRead_; }
    std::int64_t Subtitles() const { return subtitles_; }

private:
    struct KeptLine {
        std::string text;
        std::int64_t number;
    };
    enum class Start { Record, NotRecord, Error };

    TextReader::Result Take(ContentLine& line, std::int64_t& number);
    void PutBack(std::string_view text, std::int64_t number);
    TextReader::Result FindRecord();
    TextReader::Result SkipRecord();
    Start RecordStartsAt(ContentLine& line, std::int64_t number, bool labelAllowed);
    TextReader::Result TimeLineAhead(bool labelAllowed, bool& found);
    bool TakeTimeLine(std::string_view line, std::int64_t number);
    void Note(ReadingNote note, std::int64_t line, std::string_view detail = {}) {
        if (notes_) notes_->Note(note, line, detail);
    }

    LineFeed& feed_;
    ReadingNotes* const notes_;
    std::int64_t linesRead_ = 0;
    std::int64_t subtitles_ = 0;
    std::deque<KeptLine> putBack_;  // lines looked at ahead, to be taken again
    std::string taken_;             // the put-back line taken last
    std::string candidate_;         // a digit line while it is looked past
    std::string label_;
    // The record found while ending the text before it.
    bool recordAhead_ = false;
    WholeTimeFields ahead_{};
    std::int64_t aheadLine_ = 0;    // its time line
    // Within a record's text.
    bool textEnded_ = true;
    bool atTextStart_ = false;
    bool blankBeforeText_ = false;  // blank lines dropped before the text
    bool blankPending_ = false;  // a blank line after the text's last line so far
    bool blankToGive_ = false;   // ... kept inside the text: handed out before held_
    ContentLine held_;
    bool extraBlanksNoted_ = false;  // the blank lines after a text, told once
};
