#include "convert_file.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>

#include "background_io.h"
#include "block_memory.h"
#include "byte_search.h"
#include "number_text.h"
#include "raw_file.h"
#include "subtitle_head.h"
#include "text_stream.h"
#include "time_codes.h"

namespace {

// The size of the input, taken once before the first read; the file is back
// at its start afterwards. A source that cannot be positioned counts as empty,
// so its progress stays at 0; so does one that claims a size no disk holds
// (a folder's end can be 2^63 - 1), which would overflow the percentages.
std::int64_t InputFileSize(RawFile& input) {
    constexpr std::int64_t kLargestMeasured = INT64_MAX / 1000;
    std::int64_t size = input.SizeFromEnd();
    return size > 0 && size <= kLargestMeasured ? size : 0;
}

// The text streams' own blocks stay in the processor's cache; the blocks
// read and written by the threads are larger, for fewer system calls and
// fewer hand-overs between the threads (the read ones are taken as they are).
constexpr std::size_t kTextBlockSize = 1 << 16;
constexpr std::size_t kFileBlockSize = 1 << 18;
constexpr int kBlocksPerThread = 4;

class ConversionRun {
public:
    ConversionRun(const std::string& outputPath, float rate, ConvertHost& host)
        : outputPath_(outputPath), rate_(rate), host_(host) {}

    int Run(const std::string& inputPath);

private:
    enum class Outcome { Converted, Failed };

    Outcome ReadRecords();
    TextReader::Result ReadRecordLine();
    Outcome Ended(TextReader::Result read);
    Outcome WriteSubtitle();
    void WriteHead(TextWriter& out) const;
    void WriteText(TextWriter& out, std::string_view text) const;
    std::string_view TextOf(std::string_view line) const;
    bool OpenOutput(const std::string& path);
    void CloseInput();
    bool FinishOutput();
    Outcome SwitchToSecondPart();
    void ReportProgress();
    Outcome Fail(const char* status);

    const std::string& outputPath_;
    const WholeTimeRate rate_;
    ConvertHost& host_;

    RawFile input_;
    RawFile output_;
    // After the files: their threads end before the files are closed, and
    // before their blocks are given back.
    std::optional<BlockMemory> threadBlocks_;
    std::optional<BackgroundReader> readAhead_;
    std::optional<BackgroundWriter> writeBehind_;
    TextReader* reader_ = nullptr;
    TextWriter* writer_ = nullptr;
    std::int64_t inputSize_ = 0;
    std::int32_t percent_ = 0;
    static constexpr std::int64_t kNever = INT64_MAX;
    std::int64_t nextPercentAt_ = kNever;
    std::string_view line_;  // the last line read, without its end; valid until the next read
    std::string timeLine_;   // the time line, NUL-terminated for the scan
    TimeFields times_{};  // 0 until the first time line of this run
    std::int32_t startFrame_ = 0;
    std::int32_t endFrame_ = 0;
    std::int32_t splitThreshold_ = 0;  // 0: never switch
    bool switched_ = false;
};

int ConversionRun::Run(const std::string& inputPath) {
    // The seconds text is checked before anything is opened, whether or not
    // splitting is on.
    std::string secondsText = host_.SplitSecondsText();
    if (!secondsText.empty()) splitThreshold_ = SecondsToFrame(StrToInt(secondsText), rate_.Value());

    if (!input_.Open(inputPath, RawFile::Mode::Read)) {
        host_.SetStatusText(kErrorOpeningInput);
        return 0;
    }
    if (!OpenOutput(outputPath_)) return 0;
    inputSize_ = InputFileSize(input_);
    nextPercentAt_ = inputSize_ > 0 ? 0 : kNever;

    // A file on a disk of a block or more is read ahead and its output
    // written behind. Anything else (a pipe, a terminal) is read only as far
    // as the text goes, as its bytes may be someone else's; and a shorter
    // file takes a read or two, which no thread would overlap with anything.
    // Without a thread to spare, the run reads and writes by itself.
    try {
        if (input_.IsDiskFile() && inputSize_ >= static_cast<std::int64_t>(kFileBlockSize)) {
            threadBlocks_.emplace(kFileBlockSize, 2 * kBlocksPerThread);
            readAhead_.emplace(input_, threadBlocks_->Blocks(0, kBlocksPerThread));
            writeBehind_.emplace(output_, threadBlocks_->Blocks(kBlocksPerThread, kBlocksPerThread));
        }
    } catch (const std::exception&) {  // no thread, or no memory for its blocks
    }
    std::optional<TextReader> reader;
    if (readAhead_) {
        reader.emplace(*readAhead_);
    } else {
        reader.emplace(input_, kTextBlockSize);
    }
    TextWriter writer(writeBehind_ ? static_cast<ByteSink&>(*writeBehind_) : output_, kTextBlockSize);
    reader_ = &*reader;
    writer_ = &writer;
    try {
        if (ReadRecords() == Outcome::Failed) return 0;
    } catch (const std::bad_alloc&) {
        // A line longer than the memory left, such as an endless device.
        Fail(kErrorReadingInput);
        return 0;
    }

    CloseInput();
    if (!FinishOutput()) {
        host_.SetStatusText(kErrorWritingOutput);
        return 0;
    }
    host_.SetProgress(0);
    return 1;
}

// Never opens the input for writing: truncating it would destroy the very
// text being converted.
bool ConversionRun::OpenOutput(const std::string& path) {
    if (input_.IsSameFileAs(path)) {
        Fail(kErrorOutputIsInput);
        return false;
    }
    if (!output_.Open(path, RawFile::Mode::Write)) {
        Fail(kErrorOpeningOutput);
        return false;
    }
    return true;
}

void ConversionRun::CloseInput() {
    readAhead_.reset();
    input_.Close();
}

// Everything written reaches the file, which is closed; false when any of
// it failed.
bool ConversionRun::FinishOutput() {
    bool written = writer_->Flush();
    if (writeBehind_) written = writeBehind_->Finish() && written;
    return output_.Close() && written;
}

ConversionRun::Outcome ConversionRun::Fail(const char* status) {
    CloseInput();
    if (writer_) {
        FinishOutput();
    } else {
        output_.Close();
    }
    host_.SetStatusText(status);
    return Outcome::Failed;
}

// position × 100 ÷ size, truncated. Positions only grow, so the division is
// done only when the percentage moves on, not for every line.
// An unmeasured size, or 100 reached, puts the next position out of reach.
void ConversionRun::ReportProgress() {
    std::int64_t position = reader_->Position();
    if (position >= nextPercentAt_) {
        percent_ = static_cast<std::int32_t>(std::min<std::int64_t>(position * 100 / inputSize_, 100));
        // The first position that gives the next percentage: ceil((p + 1) × size ÷ 100).
        nextPercentAt_ = percent_ < 100 ? ((percent_ + 1) * inputSize_ + 99) / 100 : kNever;
    }
    host_.SetProgress(percent_);
}

// Lines are told apart by their place in the record alone: counter line,
// time line, first text line, then further text lines up to a blank line.
// The three places are three reads in a row, each followed by the progress;
// the input may end at any of them.
ConversionRun::Outcome ConversionRun::ReadRecords() {
    for (;;) {
        TextReader::Result read = ReadRecordLine();  // the counter line, ignored
        if (read != TextReader::Result::Line) return Ended(read);

        read = ReadRecordLine();
        if (read != TextReader::Result::Line) return Ended(read);
        if (!UsualTimeLineToFrames(line_, rate_, times_, startFrame_, endFrame_)) {
            timeLine_.assign(line_);
            ScanTimeLine(timeLine_.c_str(), times_);
            TimeLineToFrames(times_, rate_, startFrame_, endFrame_);
        }

        read = ReadRecordLine();
        if (read != TextReader::Result::Line) return Ended(read);
        if (WriteSubtitle() == Outcome::Failed) return Outcome::Failed;
    }
}

TextReader::Result ConversionRun::ReadRecordLine() {
    TextReader::Result read = reader_->ReadLine(line_);
    ReportProgress();
    return read;
}

// Where a read in the records gave no line.
ConversionRun::Outcome ConversionRun::Ended(TextReader::Result read) {
    return read == TextReader::Result::Error ? Fail(kErrorReadingInput) : Outcome::Converted;
}

ConversionRun::Outcome ConversionRun::SwitchToSecondPart() {
    switched_ = true;
    const std::string secondPart = SecondPartName(outputPath_);
    // Opening the first part again under another name would truncate it.
    if (output_.IsSameFileAs(secondPart)) return Fail(kErrorOpeningOutput);
    if (!FinishOutput()) return Fail(kErrorWritingOutput);
    // The writer is empty now and goes on into the reopened output file.
    if (!OpenOutput(secondPart)) return Outcome::Failed;
    return Outcome::Converted;
}

// The text of a line as read (its end already gone): up to a NUL byte.
// A line from a block without NUL bytes is all text, which saves a search.
std::string_view ConversionRun::TextOf(std::string_view line) const {
    return reader_->LineMayHoldNul() ? CutAtNewline(line) : line;
}

// Straight into the writer's block where it has room, else put together
// here and handed over.
void ConversionRun::WriteHead(TextWriter& out) const {
    if (char* room = out.Room(kLongestHead)) {
        out.Advance(static_cast<std::size_t>(PutSubtitleHead(room, startFrame_, endFrame_) - room));
        return;
    }
    char head[kLongestHead];
    char* end = PutSubtitleHead(head, startFrame_, endFrame_);
    out.WriteWithoutLf(std::string_view(head, static_cast<std::size_t>(end - head)));
}

// A text from the line just read.
void ConversionRun::WriteText(TextWriter& out, std::string_view text) const {
    if (reader_->LineIsPadded()) {
        out.WritePaddedWithoutLf(text);
    } else {
        out.WriteWithoutLf(text);
    }
}

// The line buffer holds the record's first text line.
ConversionRun::Outcome ConversionRun::WriteSubtitle() {
    std::string_view text = TextOf(line_);
    if (host_.IsSplitChecked() && splitThreshold_ != 0 && !switched_ &&
        startFrame_ >= splitThreshold_) {
        if (SwitchToSecondPart() == Outcome::Failed) return Outcome::Failed;
    }

    TextWriter& out = *writer_;
    WriteHead(out);
    WriteText(out, text);

    for (;;) {
        TextReader::Result read = reader_->ReadLine(line_);
        if (read == TextReader::Result::Error) return Fail(kErrorReadingInput);
        if (read == TextReader::Result::End || line_.empty()) break;  // empty: a blank line
        out.WriteCharacter('|');
        WriteText(out, TextOf(line_));
        ReportProgress();
    }
    out.WriteLineEnd();
    if (out.Failed()) return Fail(kErrorWritingOutput);
    return Outcome::Converted;
}

}  // namespace

int ConvertFile(const std::string& inputPath, const std::string& outputPath, float rate,
                ConvertHost& host) {
    ConversionRun run(outputPath, rate, host);
    return run.Run(inputPath);
}

std::string SecondPartName(const std::string& outputPath, const char* folderSeparators) {
    std::size_t lastSeparator = outputPath.find_last_of(folderSeparators);
    std::size_t nameStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    std::size_t dot = outputPath.find('.', nameStart);
    if (dot == std::string::npos) dot = outputPath.size();
    return outputPath.substr(0, dot) + "1" + outputPath.substr(dot);
}

std::string SecondPartName(const std::string& outputPath) {
    return SecondPartName(outputPath, FolderSeparators());
}

std::string_view CutAtNewline(std::string_view line) {
    const char* end = FindEither(line.data(), line.data() + line.size(), '\n', '\0');
    return line.substr(0, static_cast<std::size_t>(end - line.data()));
}
