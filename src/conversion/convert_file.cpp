#include "convert_file.h"

#include <cstdint>
#include <cstring>

#include "convert_run.h"
#include "raw_file.h"

namespace {

// The size of the input, taken once before the first read: the bytes from
// where it stands (its start, unless it is a standard input read part way)
// to its end; the file is back where it was afterwards. A source that cannot
// be positioned counts as empty, so its progress stays at 0; so does one
// that claims a size no disk holds, which would overflow the percentages.
std::int64_t InputFileSize(RawFile& input) {
    constexpr std::int64_t kLargestMeasured = INT64_MAX / 1000;
    std::int64_t size = input.SizeFromHere();
    return size > 0 && size <= kLargestMeasured ? size : 0;
}

// The files of one run: opened and checked here, converted by
// ConvertRecords, then closed, or taken away again after an interruption.
class FileRun : private SecondPartOpener {
public:
    FileRun(const std::string& inputPath, const std::string& outputPath, float rate, ConvertHost& host,
            const RunOptions& options)
        : inputPath_(inputPath), outputPath_(outputPath), rate_(rate), host_(host), options_(options) {}

    int Run();

private:
    ByteSink* OpenSecondPart() override;
    bool OpenInput();
    bool OpenFirstPart();
    bool OpenPart(const std::string& path, RawFile& file);
    bool EmptyPart(const std::string& path, RawFile& file);
    const std::string& PartPath() const { return switched_ ? secondPartPath_ : outputPath_; }
    bool Interrupted() const { return options_.interrupted != nullptr && *options_.interrupted != 0; }
    void Fail(const char* status, const std::string& path, const std::string& reason = std::string());
    void Abandon();

    // An output part this run created or emptied, so that an interrupted
    // run may take it away again.
    struct MadePart {
        std::string path;
        FileIdentity identity;
    };

    const std::string& inputPath_;
    const std::string& outputPath_;
    std::string secondPartPath_;
    const float rate_;
    ConvertHost& host_;
    const RunOptions& options_;
    RawFile input_;
    RawFile output_;  // the first part, after the switch the second
    bool switched_ = false;
    MadePart madeParts_[2];
    int madePartCount_ = 0;
};

int FileRun::Run() {
    // The seconds text is checked before anything is opened.
    const std::int32_t splitThreshold = SplitThreshold(host_, rate_);
    if (!OpenInput() || !OpenFirstPart()) return 0;
    const std::int64_t inputSize = InputFileSize(input_);

    switch (ConvertRecords(input_, inputSize, output_, *this, splitThreshold, rate_, host_, options_)) {
        case RunEnd::Converted:
            break;
        case RunEnd::ReadFailed:
            Fail(kErrorReadingInput, inputPath_, input_.ErrorText());
            return 0;
        case RunEnd::WriteFailed:
            Fail(kErrorWritingOutput, PartPath(), output_.ErrorText());
            return 0;
        case RunEnd::SecondPartRefused:  // told already
            return 0;
        case RunEnd::Interrupted:
            Abandon();
            return 0;
        case RunEnd::NoSubtitle:  // nothing to keep
            Abandon();
            if (options_.failure) *options_.failure = ConvertFailure{inputPath_, ""};
            host_.SetStatusText(kNoSubtitleFound);
            return 0;
    }
    input_.Close();
    if (!output_.Close()) {
        Fail(kErrorWritingOutput, PartPath(), output_.ErrorText());
        return 0;
    }
    host_.SetProgress(0);
    return 1;
}

// A folder fails here, before any output is touched.
bool FileRun::OpenInput() {
    input_.StopReadsWhen(options_.interrupted);
    bool opened = options_.standardInput ? input_.OpenStandard(RawFile::Standard::Input)
                                         : input_.Open(inputPath_, RawFile::Mode::Read);
    if (!opened) {
        Fail(kErrorOpeningInput, inputPath_, input_.ErrorText());
        return false;
    }
    return true;
}

bool FileRun::OpenFirstPart() {
    if (!options_.standardOutput) return OpenPart(outputPath_, output_) && EmptyPart(outputPath_, output_);
    if (!output_.OpenStandard(RawFile::Standard::Output)) {
        Fail(kErrorOpeningOutput, outputPath_, output_.ErrorText());
        return false;
    }
    // Whatever the standard output was given as, it is not emptied here. A
    // terminal may well be both ends, as for any filter typed at; a disk
    // file that is the input would be written while it is read.
    if (output_.IsDiskFile() && output_.Identity().IsSameAs(input_.Identity())) {
        Fail(kErrorOutputIsInput, outputPath_);
        return false;
    }
    return true;
}

// Opened as it is, and emptied (EmptyPart) only once it is known to be
// neither the input nor the first part: asking by name first and opening
// afterwards would leave a moment in which the name could come to stand
// for one of them.
bool FileRun::OpenPart(const std::string& path, RawFile& file) {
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
    if (&file != &output_ && file.Identity().IsSameAs(output_.Identity())) {
        file.Close();
        Fail(kErrorOpeningOutput, path);
        return false;
    }
    return true;
}

bool FileRun::EmptyPart(const std::string& path, RawFile& file) {
    if (!file.TruncateToEmpty()) {
        std::string reason = file.ErrorText();
        file.Close();
        Fail(kErrorOpeningOutput, path, reason);
        return false;
    }
    if (file.IsDiskFile()) madeParts_[madePartCount_++] = MadePart{path, file.Identity()};
    return true;
}

// The second part is opened while the first is still open, so that it can
// be told apart from both the input and the first part by identity. The
// first part's bytes have all been written; it is closed before the second
// is emptied.
ByteSink* FileRun::OpenSecondPart() {
    secondPartPath_ = SecondPartName(outputPath_);
    RawFile next;
    if (!OpenPart(secondPartPath_, next)) return nullptr;
    if (!output_.Close()) {
        Fail(kErrorWritingOutput, outputPath_, output_.ErrorText());
        return nullptr;
    }
    if (!EmptyPart(secondPartPath_, next)) return nullptr;
    output_.Swap(next);
    switched_ = true;
    return &output_;
}

// An interruption seen at a failure (a read given up, say) is what ended
// the run.
void FileRun::Fail(const char* status, const std::string& path, const std::string& reason) {
    if (Interrupted()) {
        Abandon();
        return;
    }
    input_.Close();
    output_.Close();
    if (options_.failure) *options_.failure = ConvertFailure{path, reason};
    host_.SetStatusText(status);
}

// The parts made so far go again, unless another file has taken their name
// meanwhile.
void FileRun::Abandon() {
    input_.Close();
    output_.Close();
    for (int i = 0; i < madePartCount_; ++i) RemoveFileIfStill(madeParts_[i].path, madeParts_[i].identity);
    madePartCount_ = 0;
    if (options_.failure) *options_.failure = ConvertFailure{inputPath_, kInterrupted};
}

}  // namespace

int ConvertFile(const std::string& inputPath, const std::string& outputPath, float rate,
                ConvertHost& host, const RunOptions& options) {
    FileRun run(inputPath, outputPath, rate, host, options);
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

// The first LF or NUL, whichever comes first.
std::string_view CutAtNewline(std::string_view line) {
    if (line.empty()) return line;
    std::size_t end = line.size();
    for (char stop : {'\n', '\0'}) {
        if (const void* at = std::memchr(line.data(), stop, end))
            end = static_cast<std::size_t>(static_cast<const char*>(at) - line.data());
    }
    return line.substr(0, end);
}
