#include "convert_run.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "layout_watch.h"
#include "moved_times_tally.h"
#include "srt/content_reading.h"
#include "text/decoding_source.h"
#include "number_text.h"
#include "srt/reading_notes.h"
#include "frames/retiming.h"
#include "srt/srt_line_kinds.h"
#include "frames/subtitle_frames.h"
#include "microdvd/subtitle_head.h"
#include "text/text_stream.h"
#include "frames/time_codes.h"
#include "srt/time_line.h"

namespace {

// Blocks of 256 KiB: reading and writing 500 MiB from and to the page
// cache in them took the system about 10 % less time than in 64 KiB
// blocks, and no more than in 1 MiB ones; converting them took the same.
// A smaller input of known size gets blocks just large enough for it and
// for the read that finds its end, so that it takes no more memory than
// it needs.
constexpr std::size_t kLargestBlock = 1 << 18;
constexpr std::size_t kSmallestBlock = 1 << 12;

std::size_t BlockSizeFor(std::int64_t inputSize) {
    if (inputSize <= 0 || inputSize >= static_cast<std::int64_t>(kLargestBlock)) return kLargestBlock;
    return std::max(kSmallestBlock, static_cast<std::size_t>(inputSize) + 1);
}

// The loop's form for a reading (RunOptions::reading): by position it may
// also look for where the file's layout gets the reading out of step, when
// there are notes to tell that to.
struct ReadingLoop {
    RecordReading reading;
    bool watchesLayout = false;
};
constexpr ReadingLoop kByPosition{RecordReading::ByPosition};
constexpr ReadingLoop kByPositionWatched{RecordReading::ByPosition, true};
constexpr ReadingLoop kByContent{RecordReading::ByContent};

class RecordRun : private TextReader::LoneCrListener {
public:
    // `decoded`: the decoding the input comes from, whose replacements are
    // told at their lines; null when there is none.
    RecordRun(ByteSource& input, std::int64_t inputSize, ByteSink& firstPart, SecondPartOpener& secondPart,
              ConvertHost& host, const RecordRunSettings& settings, DecodingSource* decoded = nullptr)
        : reader_(input, BlockSizeFor(inputSize), settings.options.reading == RecordReading::ByContent),
          writer_(firstPart, BlockSizeFor(inputSize)),
          secondPart_(secondPart),
          host_(host),
          options_(settings.options),
          decomposedRate_(settings.rate),
          inputSize_(inputSize),
          nextPercentAt_(inputSize_ > 0 ? 0 : kNever),
          splitThreshold_(settings.splitThreshold),
          interrupted_(InterruptionFlag(settings.options)),
          retiming_(settings.options.retiming),
          textFilter_(settings.options.textFilter),
          decoded_(settings.options.notes != nullptr ? decoded : nullptr) {
        NextEventAfterReplacements();
    }

    RunEnd Run();

private:
    RunEnd ReadChosenRecords();
    RunEnd ReadRecordsByContent();
    template <ReadingLoop R>
    RunEnd ReadRecordsByPosition();
    TextReader::Result NextRecordByContent();
    template <ReadingLoop R>
    TextReader::Result NextRecordByPosition();
    template <ReadingLoop R>
    bool PositionTimeLineKept();
    template <ReadingLoop R>
    [[gnu::always_inline]] TextReader::Result NextText();
    template <ReadingLoop R>
    TextReader::Result ReadPositionLine();
    template <ReadingLoop R>
    RunEnd WriteSubtitle();
    template <ReadingLoop R>
    [[gnu::always_inline]] std::string_view LineText();
    [[gnu::noinline]] std::string_view OtherContentLine();
    std::string_view TextWithoutNuls(std::string_view text);
    [[gnu::noinline]] bool KeepFrames(SubtitleFrames frames);
    bool KeepsFramesOf(const SubtitleTimes& times) {
        const SubtitleFrames frames = FramesOfSubtitle(times, decomposedRate_, startFrame_, endFrame_);
        if (frames == SubtitleFrames::Kept) [[likely]]
            return true;
        return KeepFrames(frames);
    }
    [[gnu::noinline]] bool KeepsOtherTimes(const SubtitleTimes& times);
    void NoteTimes(const SubtitleTimes& times);
    [[gnu::noinline]] void NoteFramesNotAfterStart();
    // The lines of the reading by content, read straight into where the
    // reading wants them (a copy loaded whole right after the reader stored
    // its two halves would wait for those stores to land). Made for each
    // call, so that the reading, inline here, reaches this run directly.
    struct RecordLines {
        RecordRun* run;
        TextReader::Result NextLine(std::string_view& line) { return run->ReadRecordLine(line); }
        // A line whose progress the reading tells once it has looked at
        // the line (Told), or leaves to the read that follows at once.
        TextReader::Result NextLineUntold(std::string_view& line) { return run->reader_.ReadLine(line); }
        TextReader::Result Told(TextReader::Result read) { return run->AfterRecordRead(read); }
    };
    void LoneCrEndsLine() override;
    // A line followed by the progress. Inline in every reading, as it runs
    // for every line.
    [[gnu::always_inline]] TextReader::Result ReadRecordLine(std::string_view& line);
    [[gnu::always_inline]] TextReader::Result AfterRecordRead(TextReader::Result read);
    RunEnd Ended(TextReader::Result read) const;
    RunEnd SwitchToSecondPart();
    bool WritePartHeader();
    [[gnu::always_inline]] void WriteHead();
    void WriteText(std::string_view text);
    [[gnu::noinline]] void WriteFilteredText(std::string_view text);
    std::int64_t CurrentLine() const;
    bool KeepsMovedFrames(std::int64_t start, std::int64_t end, std::int64_t timeLine);
    [[gnu::noinline]] bool KeepsMovedTimeLine();
    template <ReadingLoop R>
    TextReader::Result SkipText();
    std::string_view TextOf(std::string_view line) const;
    void ReportProgress();
    [[gnu::noinline]] void AtPositionEvent(std::int64_t position);
    void NextEventAfterReplacements();
    bool Interrupted() const { return interrupted_ != 0; }

    TextReader reader_;
    TextWriter writer_;
    SecondPartOpener& secondPart_;
    ConvertHost& host_;
    const RunOptions& options_;
    const WholeTimeRate decomposedRate_;  // the rate taken apart once for the integer frames
    const std::int64_t inputSize_;
    std::int32_t percent_ = 0;
    static constexpr std::int64_t kNever = INT64_MAX;
    std::int64_t nextPercentAt_;
    // The next position at which a percentage is due or a replacement of
    // the decoding was passed: the one test made after every read.
    std::int64_t nextEventAt_ = 0;
    std::string_view line_;  // the last line read, without its end; valid until the next read
    std::string rewritten_;     // a text line as the text filter gave it
    // The characters the text filter could not write, and the first line
    // that had one.
    std::int64_t replacedCharacters_ = 0;
    std::int64_t firstReplacedLine_ = 0;
    TimeLineFields times_;  // 0 until the first time line of this run
    std::int32_t startFrame_ = 0;
    std::int32_t endFrame_ = 0;
    std::int32_t splitThreshold_;  // 0: never switch, or switched already
    // Taken from every frame written: the threshold after the switch with
    // secondPartFromSplit, else 0. Wraps as the frames do, never overflows.
    std::int32_t frameOffset_ = 0;
    std::int32_t PartFrame(std::int32_t frame) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(frame) - static_cast<std::uint32_t>(frameOffset_));
    }
    const volatile std::sig_atomic_t& interrupted_;  // looked at after every read
    // Null: the times as read. Else moved, and what the moves did is told
    // by moved_.
    const Retiming* const retiming_;
    // Null without a text filter; kept here, one load away, as it is
    // looked at for every line.
    SubtitleTextFilter* const textFilter_;
    MovedTimesTally moved_;
    DecodingSource* const decoded_;
    // Its replacements stand for bytes that the input's code page leaves
    // undefined, not for sequences that do not decode.
    const bool undefinedBytes_ = decoded_ != nullptr && decoded_->Findings().encoding == TextEncoding::CodePage;
    std::int64_t undefinedByteLine_ = 0;  // the line told last of them
    // The reading by content, and the line it gave last.
    std::optional<ContentReading<RecordLines>> content_;
    ContentLine contentLine_;
    std::string withoutNuls_;         // a text line whose NUL bytes were dropped
    const bool notesOnTimes_ = options_.notes != nullptr && options_.notes->WantsRemarks();
    // By content, times taken as read and told nothing of: the one test
    // for the usual record.
    const bool timesAsRead_ = !notesOnTimes_ && retiming_ == nullptr;
    std::int64_t subtitlesSkipped_ = 0;
    std::int64_t previousStart_ = INT64_MIN;  // in milliseconds, for the notes on the order of times
    // The checked reading by position: lines and subtitles so far.
    LayoutWatch watch_{options_.notes};
};

// Thrown by the text filter's way when a line does not decode: nothing
// after it is written.
struct UndecodableLine {
    std::int64_t line;
};

RunEnd RecordRun::Run() {
    if (!WritePartHeader()) return RunEnd::WriteFailed;
    RunEnd end;
    try {
        end = ReadChosenRecords();
    } catch (const std::bad_alloc&) {
        // Memory that ran out, for a filtered text say.
        end = RunEnd::ReadFailed;
    } catch (const UndecodableLine& undecodable) {
        if (options_.notes) options_.notes->Note(ReadingNote::TextUndecodable, undecodable.line, {});
        end = RunEnd::TextUndecodable;
    }
    if (retiming_ && options_.notes) moved_.Tell(*options_.notes);
    if (replacedCharacters_ != 0 && options_.notes)
        options_.notes->Note(ReadingNote::CharactersReplaced, firstReplacedLine_,
                             std::to_string(replacedCharacters_));
    if (end == RunEnd::ReadFailed && reader_.LineTooLong()) end = RunEnd::LineTooLong;
    // A read given up, or anything else that failed meanwhile, was the
    // interruption; then nothing more is written.
    if (Interrupted()) return RunEnd::Interrupted;
    // After a failure too, what was written so far reaches the sink.
    if (!writer_.Flush() && end == RunEnd::Converted) end = RunEnd::WriteFailed;
    return end;
}

RunEnd RecordRun::ReadChosenRecords() {
    if (options_.reading == RecordReading::ByPosition)
        return options_.notes ? ReadRecordsByPosition<kByPositionWatched>() : ReadRecordsByPosition<kByPosition>();
    content_.emplace(options_.notes);
    reader_.TellLoneCrs(this);
    RunEnd end = ReadRecordsByContent();
    // An input without a subtitle to write (empty, or only a mark) keeps
    // whatever stands under the output's name.
    if (end == RunEnd::Converted && content_->Subtitles() == subtitlesSkipped_) return RunEnd::NoSubtitle;
    return end;
}

// Two loops, one for each reading, each taking the next record (its frames
// and its first text line) and writing it with its further text lines.
RunEnd RecordRun::ReadRecordsByContent() {
    for (;;) {
        TextReader::Result read = NextRecordByContent();
        if (read != TextReader::Result::Line) return Ended(read);
        RunEnd written = WriteSubtitle<kByContent>();
        if (written != RunEnd::Converted) return written;
    }
}

template <ReadingLoop R>
RunEnd RecordRun::ReadRecordsByPosition() {
    for (;;) {
        TextReader::Result read = NextRecordByPosition<R>();
        if (read != TextReader::Result::Line) return Ended(read);
        RunEnd written = WriteSubtitle<R>();
        if (written != RunEnd::Converted) return written;
    }
}

// By content, the reading decides (content_reading.h). Moved times
// (retiming_) may skip a record: its text is read and left, and the next
// record is looked for.
TextReader::Result RecordRun::NextRecordByContent() {
    for (;;) {
        const SubtitleTimes* times = nullptr;
        TextReader::Result read = content_->NextRecord(RecordLines{this}, times, contentLine_);
        if (read != TextReader::Result::Line) return read;
        if (timesAsRead_ ? KeepsFramesOf(*times) : KeepsOtherTimes(*times)) [[likely]] {
            if (endFrame_ <= startFrame_) [[unlikely]]
                NoteFramesNotAfterStart();
            return read;
        }
        ++subtitlesSkipped_;
        read = SkipText<kByContent>();
        if (read != TextReader::Result::End) return read;
    }
}

// By position, lines are told apart by their place in the record alone:
// counter line, time line, first text line, then further text lines up to
// a blank line. The three places are three reads in a row, each followed
// by the progress; the input may end at any of them. A record whose moved
// times skip it is read and left, as by content.
template <ReadingLoop R>
TextReader::Result RecordRun::NextRecordByPosition() {
    for (;;) {
        TextReader::Result read = ReadPositionLine<R>();  // the counter line, ignored
        if (read != TextReader::Result::Line) return read;
        if constexpr (R.watchesLayout) watch_.CounterLine(line_);

        read = ReadPositionLine<R>();
        if (read != TextReader::Result::Line) return read;
        const bool keep = PositionTimeLineKept<R>();

        read = ReadPositionLine<R>();
        if constexpr (R.watchesLayout)
            if (read == TextReader::Result::Line) watch_.TextLine(line_, true);
        if (keep || read != TextReader::Result::Line) return read;
        read = SkipText<R>();
        if (read != TextReader::Result::End) return read;
    }
}

// The time line just read, by position: its frames, and whether its moved
// times keep the record.
template <ReadingLoop R>
bool RecordRun::PositionTimeLineKept() {
    bool keep = true;
    if (!retiming_)
        times_.ReadFrames(line_, decomposedRate_, startFrame_, endFrame_);
    else
        keep = KeepsMovedTimeLine();
    if constexpr (R.watchesLayout)
        if (!times_.LastReadAsUsual()) watch_.TimeLine(times_.LastStored());
    return keep;
}

// A subtitle shown for no frame: its end frame is not after its start.
void RecordRun::NoteFramesNotAfterStart() {
    if (!options_.notes) return;
    // Appended piece by piece: "{" + a string trips g++ 12's -Wrestrict (GCC bug 105329).
    std::string head(1, '{');
    head.append(std::to_string(startFrame_)).append("}{").append(std::to_string(endFrame_)).append("}");
    options_.notes->Note(ReadingNote::EndsOnStartFrame, content_->TimeLineNumber(), head);
}

// The rest of a record's text, read and not written; End after it.
template <ReadingLoop R>
TextReader::Result RecordRun::SkipText() {
    TextReader::Result read;
    do read = NextText<R>();
    while (read == TextReader::Result::Line);
    return read;
}

// By content, with remarks on the times or with moved times: false when
// the record is skipped.
bool RecordRun::KeepsOtherTimes(const SubtitleTimes& times) {
    if (notesOnTimes_) NoteTimes(times);
    if (!retiming_) return KeepsFramesOf(times);
    return KeepsMovedFrames(SignedMillisecondsOf(times, false), SignedMillisecondsOf(times, true),
                            content_->TimeLineNumber());
}

// The frames of a record's moved times (milliseconds, signed) by the rule
// for times before zero; false when the record is skipped.
bool RecordRun::KeepsMovedFrames(std::int64_t start, std::int64_t end, std::int64_t timeLine) {
    return moved_.Count(FramesOfMovedTimes(start, end, *retiming_, decomposedRate_, startFrame_, endFrame_),
                        timeLine);
}

// By position: the time line's fields as the window's reading leaves them,
// whole or not, taken to the nearest millisecond.
bool RecordRun::KeepsMovedTimeLine() {
    times_.Read(line_);
    if (times_.LastReadAsUsual())
        return KeepsMovedFrames(MillisecondsOf(&times_.Whole()[0]), MillisecondsOf(&times_.Whole()[4]), watch_.Lines());
    const TimeFields f = times_.Fields();
    auto milliseconds = [&f](int at) {
        const double total = ((double{f[at]} * 60 + f[at + 1]) * 60 + f[at + 2]) * 1000 + f[at + 3];
        constexpr double kFarthest = static_cast<double>(kFarthestMovedTime);
        if (std::isnan(total)) return kFarthestMovedTime;  // far beyond: no frame
        return static_cast<std::int64_t>(std::llround(std::clamp(total, -kFarthest, kFarthest)));
    };
    return KeepsMovedFrames(milliseconds(0), milliseconds(4), watch_.Lines());
}


// The record's next text line into line_ (or contentLine_); End after its
// last. By position the blank line that ends it is read and left.
template <ReadingLoop R>
inline TextReader::Result RecordRun::NextText() {
    if constexpr (R.reading == RecordReading::ByContent) {
        return content_->NextText(RecordLines{this}, contentLine_);
    } else {
        TextReader::Result read = reader_.ReadLine(line_);
        if (read == TextReader::Result::Error || Interrupted()) return TextReader::Result::Error;
        if constexpr (R.watchesLayout) watch_.LineRead();
        if (read == TextReader::Result::End || line_.empty()) return TextReader::Result::End;  // empty: a blank line
        if constexpr (R.watchesLayout) watch_.TextLine(line_, false);
        return read;
    }
}

template <ReadingLoop R>
TextReader::Result RecordRun::ReadPositionLine() {
    if constexpr (R.watchesLayout) watch_.LineRead();
    return ReadRecordLine(line_);
}

// The text of the line just given: by position, the reader's line; by
// content, a line that may also be a copy kept by the reading.
// By content a NUL byte is dropped and the text after it kept; by
// position it ends the text, as the window's reading has it.
// By content the usual line is told with one test: the reader's own line
// from a block without NUL bytes.
template <ReadingLoop R>
inline std::string_view RecordRun::LineText() {
    if constexpr (R.reading == RecordReading::ByContent) {
        if (contentLine_.isSourceLine && !reader_.LineMayHoldNul()) [[likely]]
            return contentLine_.text;
        return OtherContentLine();
    } else {
        return TextOf(line_);
    }
}

std::string_view RecordRun::OtherContentLine() {
    const std::string_view text = contentLine_.text;
    if (text.find('\0') != std::string_view::npos) return TextWithoutNuls(text);
    return text;
}

std::string_view RecordRun::TextWithoutNuls(std::string_view text) {
    withoutNuls_.clear();
    for (char c : text)
        if (c != '\0') withoutNuls_ += c;
    // No longer the reader's line, but still the input line it was:
    // a later note on its text (from the text filter) names that line.
    contentLine_.number = content_->LineOf(contentLine_);
    contentLine_.isSourceLine = false;
    if (options_.notes) options_.notes->Note(ReadingNote::NulInText, contentLine_.number, {});
    return withoutNuls_;
}

// What the rule for times without a frame makes of a subtitle that is not
// kept as it is, told; false when it is skipped.
bool RecordRun::KeepFrames(SubtitleFrames frames) {
    static constexpr ReadingNote kNotes[] = {ReadingNote::StartsBeforeZero, ReadingNote::StartsBeforeZero,
                                             ReadingNote::EndsBeforeZero, ReadingNote::BeyondLastFrame};
    if (options_.notes)
        options_.notes->Note(kNotes[static_cast<int>(frames)], content_->TimeLineNumber(), {});
    return frames == SubtitleFrames::StartAtZero;
}

// A line that a lone CR ended, the one the reading by content is about to be given.
void RecordRun::LoneCrEndsLine() {
    if (options_.notes && content_) options_.notes->Note(ReadingNote::LoneCrLineEnd, content_->LinesRead() + 1, {});
}

// Times that read but are odd: told, never changed.
void RecordRun::NoteTimes(const SubtitleTimes& times) {
    const auto& w = times.whole;
    const std::int64_t start = SignedMillisecondsOf(times, false);
    const std::int64_t end = SignedMillisecondsOf(times, true);
    const std::int64_t line = content_->TimeLineNumber();
    if (w[1] > 59 || w[2] > 59 || w[5] > 59 || w[6] > 59) options_.notes->Note(ReadingNote::FieldOver59, line, {});
    if (end < start) options_.notes->Note(ReadingNote::EndBeforeStart, line, {});
    if (start < previousStart_) options_.notes->Note(ReadingNote::StartBeforePrevious, line, {});
    previousStart_ = start;
}

inline TextReader::Result RecordRun::ReadRecordLine(std::string_view& line) {
    return AfterRecordRead(reader_.ReadLine(line));
}

// An interruption ends the records as a read error would.
inline TextReader::Result RecordRun::AfterRecordRead(TextReader::Result read) {
    ReportProgress();
    return Interrupted() ? TextReader::Result::Error : read;
}

// Where a read in the records gave no line.
RunEnd RecordRun::Ended(TextReader::Result read) const {
    return read == TextReader::Result::Error ? RunEnd::ReadFailed : RunEnd::Converted;
}

// position × 100 ÷ size, truncated. Positions only grow, so the division is
// done only when the percentage moves on, not for every line.
// An unmeasured size, or 100 reached, puts the next position out of reach.
void RecordRun::ReportProgress() {
    const std::int64_t position = reader_.Position();
    if (position >= nextEventAt_) AtPositionEvent(position);
    host_.SetProgress(percent_);
}

// A replacement the reading has passed stands in the line just read, the
// one the reading by content is about to count.
void RecordRun::AtPositionEvent(std::int64_t position) {
    if (position >= nextPercentAt_) {
        percent_ = static_cast<std::int32_t>(std::min<std::int64_t>(position * 100 / inputSize_, 100));
        // The first position that gives the next percentage: ceil((p + 1) × size ÷ 100).
        nextPercentAt_ = percent_ < 100 ? ((percent_ + 1) * inputSize_ + 99) / 100 : kNever;
    }
    std::int64_t at = 0;
    while (decoded_ && decoded_->NextReplacement(at) && at < position) {
        decoded_->DropReplacement();
        const std::int64_t line = content_ ? content_->LinesRead() + 1 : 1;
        if (!undefinedBytes_) {
            options_.notes->Note(ReadingNote::InvalidSequence, line, {});
        } else if (line != undefinedByteLine_) {  // a warning counts lines
            undefinedByteLine_ = line;
            options_.notes->Note(ReadingNote::UndefinedByte, line, {});
        }
    }
    NextEventAfterReplacements();
}

void RecordRun::NextEventAfterReplacements() {
    nextEventAt_ = nextPercentAt_;
    std::int64_t at = 0;
    if (decoded_ && decoded_->NextReplacement(at)) nextEventAt_ = std::min(nextEventAt_, at + 1);
}

// After NextRecord: the line given holds the record's first text line.
template <ReadingLoop R>
RunEnd RecordRun::WriteSubtitle() {
    const std::string_view text = LineText<R>();
    if (host_.IsSplitChecked() && splitThreshold_ != 0 && startFrame_ >= splitThreshold_) {
        RunEnd switched = SwitchToSecondPart();
        if (switched != RunEnd::Converted) return switched;
    }

    WriteHead();
    if (textFilter_) textFilter_->BeginSubtitle();
    WriteText(text);
    for (;;) {
        TextReader::Result read = NextText<R>();
        if (read == TextReader::Result::Error) return RunEnd::ReadFailed;
        if (read == TextReader::Result::End) break;
        writer_.WriteCharacter('|');
        WriteText(LineText<R>());
        // By content, every read has been followed by the progress already.
        if constexpr (R.reading != RecordReading::ByContent) ReportProgress();
    }
    writer_.WriteLineEnd();
    if constexpr (R.watchesLayout) watch_.SubtitleWritten();
    return writer_.Failed() ? RunEnd::WriteFailed : RunEnd::Converted;
}

RunEnd RecordRun::SwitchToSecondPart() {
    if (options_.secondPartFromSplit) frameOffset_ = splitThreshold_;
    splitThreshold_ = 0;  // once only
    if (!writer_.Flush()) return RunEnd::WriteFailed;
    ByteSink* next = secondPart_.OpenSecondPart();
    if (next == nullptr) return RunEnd::SecondPartRefused;
    writer_.SwitchTo(*next);
    return WritePartHeader() ? RunEnd::Converted : RunEnd::WriteFailed;
}

bool RecordRun::WritePartHeader() {
    writer_.WriteAsIs(options_.partHeader);
    return !writer_.Failed();
}

// The text of a line as read (its end already gone): up to a NUL byte.
// A line from a block without NUL bytes is all text, which saves a search.
std::string_view RecordRun::TextOf(std::string_view line) const {
    return reader_.LineMayHoldNul() ? TextBeforeNul(line) : line;
}

// Straight into the writer's block where it has room, else put together
// here and handed over.
inline void RecordRun::WriteHead() {
    if (char* room = writer_.Room(kLongestHead)) {
        writer_.Advance(
            static_cast<std::size_t>(PutSubtitleHead(room, PartFrame(startFrame_), PartFrame(endFrame_)) - room));
        return;
    }
    char head[kLongestHead];
    char* end = PutSubtitleHead(head, PartFrame(startFrame_), PartFrame(endFrame_));
    writer_.WriteAsIs(std::string_view(head, static_cast<std::size_t>(end - head)));
}

// A text line, or what the text filter makes of it. Inline, as it runs for
// every line; the filter's way stays apart.
inline void RecordRun::WriteText(std::string_view text) {
    if (textFilter_) {
        WriteFilteredText(text);
    } else {
        writer_.WriteAsIs(text);
    }
}

void RecordRun::WriteFilteredText(std::string_view text) {
    const TextRewrite rewrite = textFilter_->RewriteLine(text, rewritten_);
    if (rewrite.undecodable) throw UndecodableLine{CurrentLine()};
    // A byte the input's code page leaves undefined is told where it was
    // read, not again as a character the output's page lacks.
    const std::int64_t replaced = rewrite.replaced - (undefinedBytes_ ? rewrite.replacementCharacters : 0);
    if (replaced != 0) {
        if (replacedCharacters_ == 0) firstReplacedLine_ = CurrentLine();
        replacedCharacters_ += replaced;
    }
    writer_.Write(rewritten_);
}

// The input line of the text being written, for a note: by content the
// reading knows it; by position only the checked reading counts lines.
std::int64_t RecordRun::CurrentLine() const {
    if (content_) return content_->LineOf(contentLine_);
    return watch_.Lines();
}

// What the decoding found at the start, as notes on the first line.
void NoteStartFindings(const InputFindings& findings, ReadingNotes* notes) {
    if (!notes) return;
    if (findings.codePageSetAside) notes->Note(ReadingNote::CodePageSetAside, 1, EncodingName(findings.encoding));
    if (findings.encoding > TextEncoding::Utf8 && findings.encoding != TextEncoding::CodePage)
        notes->Note(ReadingNote::Encoding, 1, EncodingName(findings.encoding));
    if (findings.crOnlyLineEnds) notes->Note(ReadingNote::CrOnlyLineEnds, 1, {});
}

}  // namespace

std::int32_t SplitThreshold(ConvertHost& host, float rate) {
    const std::string secondsText = host.SplitSecondsText();
    return secondsText.empty() ? 0 : SecondsToFrame(StrToInt(secondsText), rate);
}

RunEnd ConvertRecords(ByteSource& input, std::int64_t inputSize, ByteSink& firstPart,
                      SecondPartOpener& secondPart, ConvertHost& host, const RecordRunSettings& settings) {
    const RunOptions& options = settings.options;
    if (options.reading == RecordReading::ByPosition) {
        // The window's reading: UTF-16 and UTF-32 text with a mark and CR-only
        // line ends decoded, every other input byte for byte.
        DecodingSource decoded(input, DecodingSource::kLookAhead, DecodingRule::Window, options.inputCodePage);
        decoded.LookAtStart();
        RecordRun run(decoded, inputSize > 0 ? decoded.DecodedSizeOf(inputSize) : 0, firstPart, secondPart, host,
                      settings);
        return run.Run();
    }
    // By content the text is read decoded, its progress counted in decoded bytes.
    DecodingSource decoded(input, DecodingSource::kLookAhead, DecodingRule::ByContent, options.inputCodePage);
    if (options.notes) decoded.KeepReplacements();
    decoded.LookAtStart();
    NoteStartFindings(decoded.Findings(), options.notes);
    RecordRun run(decoded, inputSize > 0 ? decoded.DecodedSizeOf(inputSize) : 0, firstPart, secondPart, host,
                  settings, &decoded);
    return run.Run();
}
