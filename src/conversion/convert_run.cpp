#include "convert_run.h"

#include <algorithm>
#include <csignal>
#include <new>
#include <string>
#include <string_view>

#include "convert_file.h"  // CutAtNewline
#include "number_text.h"
#include "subtitle_head.h"
#include "text_stream.h"
#include "time_codes.h"
#include "time_line.h"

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

class RecordRun {
public:
    RecordRun(ByteSource& input, std::int64_t inputSize, ByteSink& firstPart, SecondPartOpener& secondPart,
              std::int32_t splitThreshold, float rate, ConvertHost& host, const RunOptions& options)
        : reader_(input, BlockSizeFor(inputSize)),
          writer_(firstPart, BlockSizeFor(inputSize)),
          secondPart_(secondPart),
          host_(host),
          options_(options),
          rate_(rate),
          inputSize_(inputSize > 0 ? inputSize : 0),
          nextPercentAt_(inputSize_ > 0 ? 0 : kNever),
          splitThreshold_(splitThreshold),
          interrupted_(options.interrupted != nullptr ? options.interrupted : &kNeverInterrupted) {}

    RunEnd Run();

private:
    RunEnd ReadRecords();
    TextReader::Result ReadRecordLine();
    RunEnd Ended(TextReader::Result read) const;
    RunEnd WriteSubtitle();
    RunEnd SwitchToSecondPart();
    bool WritePartHeader();
    void WriteHead();
    void WriteText(std::string_view text);
    [[gnu::noinline]] void WriteFilteredText(std::string_view text);
    std::string_view TextOf(std::string_view line) const;
    void ReportProgress();
    bool Interrupted() const { return *interrupted_ != 0; }

    TextReader reader_;
    TextWriter writer_;
    SecondPartOpener& secondPart_;
    ConvertHost& host_;
    const RunOptions& options_;
    const WholeTimeRate rate_;
    const std::int64_t inputSize_;
    std::int32_t percent_ = 0;
    static constexpr std::int64_t kNever = INT64_MAX;
    std::int64_t nextPercentAt_;
    std::string_view line_;  // the last line read, without its end; valid until the next read
    std::string rewritten_;     // a text line as the text filter gave it
    TimeLineFields times_;  // 0 until the first time line of this run
    std::int32_t startFrame_ = 0;
    std::int32_t endFrame_ = 0;
    const std::int32_t splitThreshold_;  // 0: never switch
    bool switched_ = false;
    // Looked at after every read: a flag that is always there saves a test.
    static constexpr std::sig_atomic_t kNeverInterrupted = 0;
    const volatile std::sig_atomic_t* const interrupted_;
};

RunEnd RecordRun::Run() {
    if (!WritePartHeader()) return RunEnd::WriteFailed;
    RunEnd end;
    try {
        end = ReadRecords();
    } catch (const std::bad_alloc&) {
        // Memory that ran out, for a filtered text say.
        end = RunEnd::ReadFailed;
    }
    if (end == RunEnd::ReadFailed && reader_.LineTooLong()) end = RunEnd::LineTooLong;
    // A read given up, or anything else that failed meanwhile, was the
    // interruption; then nothing more is written.
    if (Interrupted()) return RunEnd::Interrupted;
    // After a failure too, what was written so far reaches the sink.
    if (!writer_.Flush() && end == RunEnd::Converted) end = RunEnd::WriteFailed;
    return end;
}

// Lines are told apart by their place in the record alone: counter line,
// time line, first text line, then further text lines up to a blank line.
// The three places are three reads in a row, each followed by the progress;
// the input may end at any of them.
RunEnd RecordRun::ReadRecords() {
    for (;;) {
        TextReader::Result read = ReadRecordLine();  // the counter line, ignored
        if (read != TextReader::Result::Line) return Ended(read);

        read = ReadRecordLine();
        if (read != TextReader::Result::Line) return Ended(read);
        if (times_.Read(line_))
            TimeLineToFrames(times_.Whole(), rate_, startFrame_, endFrame_);
        else
            TimeLineToFrames(times_.Fields(), rate_, startFrame_, endFrame_);

        read = ReadRecordLine();
        if (read != TextReader::Result::Line) return Ended(read);
        RunEnd written = WriteSubtitle();
        if (written != RunEnd::Converted) return written;
    }
}

// An interruption ends the records as a read error would.
TextReader::Result RecordRun::ReadRecordLine() {
    TextReader::Result read = reader_.ReadLine(line_);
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
    std::int64_t position = reader_.Position();
    if (position >= nextPercentAt_) {
        percent_ = static_cast<std::int32_t>(std::min<std::int64_t>(position * 100 / inputSize_, 100));
        // The first position that gives the next percentage: ceil((p + 1) × size ÷ 100).
        nextPercentAt_ = percent_ < 100 ? ((percent_ + 1) * inputSize_ + 99) / 100 : kNever;
    }
    host_.SetProgress(percent_);
}

// line_ holds the record's first text line.
RunEnd RecordRun::WriteSubtitle() {
    std::string_view text = TextOf(line_);
    if (host_.IsSplitChecked() && splitThreshold_ != 0 && !switched_ && !options_.standardOutput &&
        startFrame_ >= splitThreshold_) {
        RunEnd switched = SwitchToSecondPart();
        if (switched != RunEnd::Converted) return switched;
    }

    WriteHead();
    if (options_.textFilter) options_.textFilter->BeginSubtitle();
    WriteText(text);
    for (;;) {
        TextReader::Result read = reader_.ReadLine(line_);
        if (read == TextReader::Result::Error || Interrupted()) return RunEnd::ReadFailed;
        if (read == TextReader::Result::End || line_.empty()) break;  // empty: a blank line
        writer_.WriteCharacter('|');
        WriteText(TextOf(line_));
        ReportProgress();
    }
    writer_.WriteLineEnd();
    return writer_.Failed() ? RunEnd::WriteFailed : RunEnd::Converted;
}

RunEnd RecordRun::SwitchToSecondPart() {
    switched_ = true;
    if (!writer_.Flush()) return RunEnd::WriteFailed;
    ByteSink* next = secondPart_.OpenSecondPart();
    if (next == nullptr) return RunEnd::SecondPartRefused;
    writer_.SwitchTo(*next);
    return WritePartHeader() ? RunEnd::Converted : RunEnd::WriteFailed;
}

bool RecordRun::WritePartHeader() {
    writer_.WriteWithoutLf(options_.partHeader);
    return !writer_.Failed();
}

// The text of a line as read (its end already gone): up to a NUL byte.
// A line from a block without NUL bytes is all text, which saves a search.
std::string_view RecordRun::TextOf(std::string_view line) const {
    return reader_.LineMayHoldNul() ? CutAtNewline(line) : line;
}

// Straight into the writer's block where it has room, else put together
// here and handed over.
void RecordRun::WriteHead() {
    if (char* room = writer_.Room(kLongestHead)) {
        writer_.Advance(static_cast<std::size_t>(PutSubtitleHead(room, startFrame_, endFrame_) - room));
        return;
    }
    char head[kLongestHead];
    char* end = PutSubtitleHead(head, startFrame_, endFrame_);
    writer_.WriteWithoutLf(std::string_view(head, static_cast<std::size_t>(end - head)));
}

// A text from the line just read, or what the text filter makes of it.
// Inline, as it runs for every line; the filter's way stays apart.
inline void RecordRun::WriteText(std::string_view text) {
    if (options_.textFilter) {
        WriteFilteredText(text);
    } else if (reader_.LineIsPadded()) {
        writer_.WritePaddedWithoutLf(text);
    } else {
        writer_.WriteWithoutLf(text);
    }
}

void RecordRun::WriteFilteredText(std::string_view text) {
    options_.textFilter->RewriteLine(text, rewritten_);
    writer_.Write(rewritten_);
}

}  // namespace

std::int32_t SplitThreshold(ConvertHost& host, float rate) {
    const std::string secondsText = host.SplitSecondsText();
    return secondsText.empty() ? 0 : SecondsToFrame(StrToInt(secondsText), rate);
}

RunEnd ConvertRecords(ByteSource& input, std::int64_t inputSize, ByteSink& firstPart,
                      SecondPartOpener& secondPart, std::int32_t splitThreshold, float rate,
                      ConvertHost& host, const RunOptions& options) {
    RecordRun run(input, inputSize, firstPart, secondPart, splitThreshold, rate, host, options);
    return run.Run();
}
