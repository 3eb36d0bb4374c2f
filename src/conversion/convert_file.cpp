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

// The size of the input, taken once before the first read: the bytes from
// where it stands (its start, unless it is a standard input read part way)
// to its end; the file is back where it was afterwards. A source that cannot be positioned counts as empty,
// so its progress stays at 0; so does one that claims a size no disk holds
// (a folder's end can be 2^63 - 1), which would overflow the percentages.
std::int64_t InputFileSize(RawFile& input) {
    constexpr std::int64_t kLargestMeasured = INT64_MAX / 1000;
    std::int64_t size = input.SizeFromHere();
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
    ConversionRun(const std::string& inputPath, const std::string& outputPath, float rate, ConvertHost& host,
                  const RunOptions& options)
        : inputPath_(inputPath), outputPath_(outputPath), rate_(rate), host_(host), options_(options) {}

    int Run();

private:
    enum class Outcome { Converted, Failed };

    Outcome ReadRecords();
    TextReader::Result ReadRecordLine();
    Outcome Ended(TextReader::Result read);
    Outcome WriteSubtitle();
    void WriteHead(TextWriter& out) const;
    void WriteText(TextWriter& out, std::string_view text);
    std::string_view TextOf(std::string_view line) const;
    bool OpenInput();
    bool OpenFirstPart();
    bool OpenPart(const std::string& path, RawFile& file);
    bool WritePartHeader();
    void CloseInput();
    bool FlushOutput();
    bool FinishOutput();
    Outcome SwitchToSecondPart();
    void ReportProgress();
    bool Interrupted() const { return options_.interrupted != nullptr && *options_.interrupted != 0; }
    Outcome Fail(const char* status, const std::string& path, const std::string& reason = std::string());
    Outcome Abandon();

    // An output part this run created or emptied, so that an interrupted
    // run may take it away again.
    struct MadePart {
        std::string path;
        FileIdentity identity;
    };

    const std::string& inputPath_;
    const std::string& outputPath_;
    const WholeTimeRate rate_;
    ConvertHost& host_;
    const RunOptions& options_;
    MadePart madeParts_[2];
    int madePartCount_ = 0;
    std::string rewritten_;  // a text line as the text filter gave it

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

int ConversionRun::Run() {
    // The seconds text is checked before anything is opened, whether or not
    // splitting is on.
    std::string secondsText = host_.SplitSecondsText();
    if (!secondsText.empty()) splitThreshold_ = SecondsToFrame(StrToInt(secondsText), rate_.Value());

    if (!OpenInput()) return 0;
    if (!OpenFirstPart()) return 0;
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
        if (!WritePartHeader() || ReadRecords() == Outcome::Failed) return 0;
    } catch (const std::bad_alloc&) {
        // A line longer than the memory left, such as an endless device.
        Fail(kErrorReadingInput, inputPath_);
        return 0;
    }

    if (Interrupted()) {
        Abandon();
        return 0;
    }
    CloseInput();
    if (!FinishOutput()) {
        Fail(kErrorWritingOutput, switched_ ? SecondPartName(outputPath_) : outputPath_, output_.ErrorText());
        return 0;
    }
    host_.SetProgress(0);
    return 1;
}

// A folder fails here, before any output is touched.
bool ConversionRun::OpenInput() {
    input_.StopReadsWhen(options_.interrupted);
    bool opened = options_.standardInput ? input_.OpenStandard(RawFile::Standard::Input)
                                         : input_.Open(inputPath_, RawFile::Mode::Read);
    if (!opened) {
        Fail(kErrorOpeningInput, inputPath_, input_.ErrorText());
        return false;
    }
    return true;
}

bool ConversionRun::OpenFirstPart() {
    if (!options_.standardOutput) return OpenPart(outputPath_, output_);
    if (!output_.OpenStandard(RawFile::Standard::Output)) {
        Fail(kErrorOpeningOutput, outputPath_, output_.ErrorText());
        return false;
    }
    // Whatever the standard output was given as, it is not emptied here.
    if (output_.Identity().IsSameAs(input_.Identity())) {
        Fail(kErrorOutputIsInput, outputPath_);
        return false;
    }
    return true;
}

// Opened as it is, and emptied only once it is known not to be the input:
// asking by name first and opening afterwards would leave a moment in which
// the name could come to stand for the input.
bool ConversionRun::OpenPart(const std::string& path, RawFile& file) {
    bool opened = options_.openOutput ? options_.openOutput(path, file) : file.Open(path, RawFile::Mode::Write);
    if (!opened) {
        Fail(kErrorOpeningOutput, path, file.ErrorText());
        return false;
    }
    if (file.Identity().IsSameAs(input_.Identity())) {
        file.Close();
        Fail(kErrorOutputIsInput, path);
        return false;
    }
    // The first part is still open at the switch: the second must not be it.
    if (output_.IsOpen() && &file != &output_ && file.Identity().IsSameAs(output_.Identity())) {
        file.Close();
        Fail(kErrorOpeningOutput, path);
        return false;
    }
    if (!file.TruncateToEmpty()) {
        std::string reason = file.ErrorText();
        file.Close();
        Fail(kErrorOpeningOutput, path, reason);
        return false;
    }
    if (file.IsDiskFile()) madeParts_[madePartCount_++] = MadePart{path, file.Identity()};
    return true;
}

bool ConversionRun::WritePartHeader() {
    if (options_.partHeader.empty()) return true;
    writer_->WriteWithoutLf(options_.partHeader);
    if (writer_->Failed()) {
        Fail(kErrorWritingOutput, switched_ ? SecondPartName(outputPath_) : outputPath_, output_.ErrorText());
        return false;
    }
    return true;
}

void ConversionRun::CloseInput() {
    readAhead_.reset();
    input_.Close();
}

// Everything written reaches the file; false when any of it failed.
bool ConversionRun::FlushOutput() {
    bool written = writer_->Flush();
    if (writeBehind_) written = writeBehind_->Finish() && written;
    return written;
}

// The same, and the file is closed.
bool ConversionRun::FinishOutput() {
    bool written = FlushOutput();
    return output_.Close() && written;
}

// An interruption seen at a failure (a read given up, say) is what ended
// the run.
ConversionRun::Outcome ConversionRun::Fail(const char* status, const std::string& path,
                                           const std::string& reason) {
    if (Interrupted()) return Abandon();
    CloseInput();
    if (writer_) {
        FinishOutput();
    } else {
        output_.Close();
    }
    if (options_.failure) *options_.failure = ConvertFailure{path, reason};
    host_.SetStatusText(status);
    return Outcome::Failed;
}

// Stops at once; the parts made so far go again, unless another file has
// taken their name meanwhile.
ConversionRun::Outcome ConversionRun::Abandon() {
    CloseInput();
    writeBehind_.reset();
    output_.Close();
    for (int i = 0; i < madePartCount_; ++i) RemoveFileIfStill(madeParts_[i].path, madeParts_[i].identity);
    madePartCount_ = 0;
    if (options_.failure) *options_.failure = ConvertFailure{inputPath_, kInterrupted};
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

// An interruption ends the records as an error would.
TextReader::Result ConversionRun::ReadRecordLine() {
    TextReader::Result read = reader_->ReadLine(line_);
    ReportProgress();
    return Interrupted() ? TextReader::Result::Error : read;
}

// Where a read in the records gave no line.
ConversionRun::Outcome ConversionRun::Ended(TextReader::Result read) {
    return read == TextReader::Result::Error ? Fail(kErrorReadingInput, inputPath_, input_.ErrorText())
                                             : Outcome::Converted;
}

// The second part is opened while the first is still open, so that it can
// be told apart from both the input and the first part by identity.
ConversionRun::Outcome ConversionRun::SwitchToSecondPart() {
    const std::string secondPart = SecondPartName(outputPath_);
    if (!FlushOutput()) return Fail(kErrorWritingOutput, outputPath_, output_.ErrorText());
    RawFile next;
    if (!OpenPart(secondPart, next)) return Outcome::Failed;
    if (!output_.Close()) return Fail(kErrorWritingOutput, outputPath_, output_.ErrorText());
    // The writer is empty now and goes on into the second part.
    output_.Swap(next);
    switched_ = true;
    return WritePartHeader() ? Outcome::Converted : Outcome::Failed;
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

// A text from the line just read, or what the text filter makes of it.
void ConversionRun::WriteText(TextWriter& out, std::string_view text) {
    if (options_.textFilter) {
        options_.textFilter->RewriteLine(text, rewritten_);
        out.Write(rewritten_);
    } else if (reader_->LineIsPadded()) {
        out.WritePaddedWithoutLf(text);
    } else {
        out.WriteWithoutLf(text);
    }
}

// The line buffer holds the record's first text line.
ConversionRun::Outcome ConversionRun::WriteSubtitle() {
    std::string_view text = TextOf(line_);
    if (host_.IsSplitChecked() && splitThreshold_ != 0 && !switched_ && !options_.standardOutput &&
        startFrame_ >= splitThreshold_) {
        if (SwitchToSecondPart() == Outcome::Failed) return Outcome::Failed;
    }

    TextWriter& out = *writer_;
    WriteHead(out);
    if (options_.textFilter) options_.textFilter->BeginSubtitle();
    WriteText(out, text);

    for (;;) {
        TextReader::Result read = reader_->ReadLine(line_);
        if (read == TextReader::Result::Error || Interrupted())
            return Fail(kErrorReadingInput, inputPath_, input_.ErrorText());
        if (read == TextReader::Result::End || line_.empty()) break;  // empty: a blank line
        out.WriteCharacter('|');
        WriteText(out, TextOf(line_));
        ReportProgress();
    }
    out.WriteLineEnd();
    if (out.Failed())
        return Fail(kErrorWritingOutput, switched_ ? SecondPartName(outputPath_) : outputPath_, output_.ErrorText());
    return Outcome::Converted;
}

}  // namespace

int ConvertFile(const std::string& inputPath, const std::string& outputPath, float rate,
                ConvertHost& host, const RunOptions& options) {
    ConversionRun run(inputPath, outputPath, rate, host, options);
    return run.Run();
}

int ConvertFile(const std::string& inputPath, const std::string& outputPath, float rate,
                ConvertHost& host) {
    return ConvertFile(inputPath, outputPath, rate, host, RunOptions());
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
