#include "convert_file.h"

#include <cstdint>
#include <optional>

#include "convert_run.h"
#include "file_name_start.h"
#include "files/output_part.h"
#include "files/raw_file.h"

namespace {

// Why a split fails for an output that is no file on a disk.
constexpr const char* kNoSecondPart = "a split needs a regular file as output";

// The size of the input, taken once before the first read: the bytes from
// where it stands (its start, unless it is a standard input read part way)
// to its end; the file is back where it was afterwards. A file just opened
// by its name stands at its start, so its status tells. A source that
// cannot be positioned counts as empty, so its progress stays at 0; so does
// one that claims a size no disk holds, which would overflow the
// percentages.
std::int64_t InputFileSize(RawFile& input, bool openedByName) {
    constexpr std::int64_t kLargestMeasured = INT64_MAX / 1000;
    std::int64_t size = openedByName ? input.SizeFromStatus() : -1;
    if (size < 0) size = input.SizeFromHere();
    return size > 0 && size <= kLargestMeasured ? size : 0;
}

// The files of one run: opened and checked here, converted by
// ConvertRecords, then put in place, or taken away again after a failure or
// an interruption.
class FileRun : private SecondPartOpener {
public:
    FileRun(const RunFile& input, const RunFile& output, float rate, ConvertHost& host, const RunOptions& options)
        : inputFile_(input), outputFile_(output), rate_(rate), host_(host), options_(options) {
        // A stop signal also ends an open or a write that waits (a FIFO, a
        // stalled pipe).
        for (RawFile* file : {&input_, &standardOutput_, &parts_[0].file(), &parts_[1].file()})
            file->StopWhen(options.interrupted);
    }

    int Run();

private:
    ByteSink* OpenSecondPart() override;
    ByteSink* RefuseSecondPart(const char* status, const std::string& reason = std::string());
    bool OpenInput();
    bool OpenFirstPart();
    const char* OpenPart(const std::string& path, OutputPart& part);
    bool StillNotTheInput(OutputPart& part, const std::string& path);
    bool PutPartsInPlace(int parts);
    bool PutInPlace(OutputPart& part, const std::string& path);
    RawFile& Output() { return outputFile_.IsStandardStream() ? standardOutput_ : parts_[switched_ ? 1 : 0].file(); }
    const std::string& PartPath() const { return switched_ ? secondPartPath_ : outputFile_.Name(); }
    bool Interrupted() const { return InterruptionFlag(options_) != 0; }
    void Fail(const char* status, const std::string& path, const std::string& reason = std::string());
    bool LeaveExisting(const OutputPart& part, const std::string& path);
    void Abandon();
    void CloseAll();

    const RunFile& inputFile_;
    const RunFile& outputFile_;
    std::string secondPartPath_;
    const float rate_;
    ConvertHost& host_;
    const RunOptions& options_;
    RawFile input_;
    FileIdentity inputIdentity_;
    RawFile standardOutput_;
    OutputPart parts_[2];  // the first part and the second
    bool switched_ = false;
    LeftoverParts ownLeftovers_;  // where the caller gave none
};

int FileRun::Run() {
    // The seconds text is checked before anything is opened.
    const std::int32_t splitThreshold = SplitThreshold(host_, rate_);
    if (!OpenInput() || !OpenFirstPart()) return 0;
    const std::int64_t inputSize = InputFileSize(input_, !inputFile_.IsStandardStream());

    // The standard output has no name beside it for a second part.
    const RecordRunSettings settings{.rate = rate_,
                                     .splitThreshold = outputFile_.IsStandardStream() ? 0 : splitThreshold,
                                     .options = options_};
    switch (ConvertRecords(input_, inputSize, Output(), *this, host_, settings)) {
        case RunEnd::Converted:
            break;
        case RunEnd::ReadFailed:
            Fail(kErrorReadingInput, inputFile_.Name(), input_.ErrorText());
            return 0;
        case RunEnd::LineTooLong:
            Fail(kErrorReadingInput, inputFile_.Name(), kLineTooLong);
            return 0;
        case RunEnd::WriteFailed:
            Fail(kErrorWritingOutput, PartPath(), Output().ErrorText());
            return 0;
        case RunEnd::SecondPartRefused:  // told already
            return 0;
        case RunEnd::Interrupted:
            Abandon();
            return 0;
        case RunEnd::NoSubtitle:  // nothing to keep
            Abandon();
            if (options_.failure) *options_.failure = ConvertFailure{inputFile_.Name(), ""};
            host_.SetStatusText(kNoSubtitleFound);
            return 0;
        case RunEnd::TextUndecodable:  // the notes name the line
            Abandon();
            if (options_.failure) *options_.failure = ConvertFailure{inputFile_.Name(), ""};
            host_.SetStatusText(kUndecodableInput);
            return 0;
    }
    if (outputFile_.IsStandardStream()) {
        if (!standardOutput_.Close()) {
            Fail(kErrorWritingOutput, outputFile_.Name(), standardOutput_.ErrorText());
            return 0;
        }
    } else {
        OutputPart& last = parts_[switched_ ? 1 : 0];
        if (!last.Close()) {
            Fail(kErrorWritingOutput, PartPath(), last.ErrorText());
            return 0;
        }
        if (!PutPartsInPlace(switched_ ? 2 : 1)) return 0;
    }
    // A stop signal that came while the parts were put in place: they are
    // the whole new output, and the run still ends as stopped.
    if (Interrupted()) {
        Abandon();
        return 0;
    }
    input_.Close();
    host_.SetProgress(0);
    return 1;
}

// A folder fails here, before any output is touched; so does, where the
// caller asks for a file on a disk, a FIFO or a device.
bool FileRun::OpenInput() {
    const RawFile::Mode mode = options_.diskFileInput ? RawFile::Mode::ReadDiskFile : RawFile::Mode::Read;
    if (!inputFile_.OpenIn(input_, mode)) {
        Fail(kErrorOpeningInput, inputFile_.Name(), input_.ErrorText());
        return false;
    }
    // Taken now: Wine, for one, no longer tells it once the input's name
    // has gone.
    inputIdentity_ = input_.Identity();
    return true;
}

bool FileRun::OpenFirstPart() {
    if (!outputFile_.IsStandardStream()) {
        const char* refused = OpenPart(outputFile_.Name(), parts_[0]);
        if (refused == nullptr && parts_[0].StartEmpty()) return true;
        if (LeaveExisting(parts_[0], outputFile_.Name())) return false;
        Fail(refused != nullptr ? refused : kErrorOpeningOutput, outputFile_.Name(),
             refused == kErrorOutputIsInput ? std::string() : parts_[0].ErrorText());
        return false;
    }
    if (!outputFile_.OpenIn(standardOutput_, RawFile::Mode::Write)) {
        Fail(kErrorOpeningOutput, outputFile_.Name(), standardOutput_.ErrorText());
        return false;
    }
    // Whatever the standard output was given as, it is not emptied here. A
    // terminal may well be both ends, as for any filter typed at; a disk
    // file that is the input would be written while it is read.
    if (standardOutput_.IsDiskFile() && standardOutput_.Identity().IsSameAs(inputIdentity_)) {
        Fail(kErrorOutputIsInput, outputFile_.Name());
        return false;
    }
    return true;
}

// The part is opened, and the file it writes into or will replace is told
// apart from the input (and the second part from the first) by identity
// before anything in it is changed: a file written directly is emptied
// (StartEmpty) only afterwards, a hidden one is renamed over its name only
// once it is checked again (PutInPlace). The status text of a refusal, or
// null.
const char* FileRun::OpenPart(const std::string& path, OutputPart& part) {
    LeftoverParts& leftovers = options_.leftovers != nullptr ? *options_.leftovers : ownLeftovers_;
    if (!part.Open(path, options_.openOutput, leftovers, options_.replaceExisting)) return kErrorOpeningOutput;
    if (options_.partsWritten) options_.partsWritten->push_back(path);
    if (part.Replaces().IsSameAs(inputIdentity_)) return kErrorOutputIsInput;
    if (&part == &parts_[1]) {
        OutputPart& first = parts_[0];
        if (part.Replaces().IsSameAs(first.Replaces()) || part.Replaces().IsSameAs(first.file().Identity()) ||
            part.Target() == first.Target())
            return kErrorOpeningOutput;
    }
    return nullptr;
}

// The name is looked at once more before anything is put in place: it may
// have come to stand for the input meanwhile, which is then kept.
bool FileRun::StillNotTheInput(OutputPart& part, const std::string& path) {
    if (!part.TargetNow().IsSameAs(inputIdentity_)) return true;
    Fail(kErrorOutputIsInput, path);
    return false;
}

// Both parts or neither: everything that can be told before a rename is
// looked at for both first, under a lock that other runs on the output also
// take, and a stop signal that came before stops the run with nothing
// replaced. CanPutInPlace goes by what StillNotTheInput found of the final
// name.
bool FileRun::PutPartsInPlace(int parts) {
    const std::string* paths[] = {&outputFile_.Name(), &secondPartPath_};
    std::optional<PlacementLock> lock;
    if (parts == 2) lock.emplace(parts_[0]);
    for (int i = 0; i < parts; ++i)
        if (!StillNotTheInput(parts_[i], *paths[i])) return false;
    for (int i = 0; i < parts; ++i) {
        if (!parts_[i].CanPutInPlace()) {
            Fail(kErrorWritingOutput, *paths[i], parts_[i].ErrorText());
            return false;
        }
    }
    if (Interrupted()) {
        Abandon();
        return false;
    }
    if (parts == 1) return PutInPlace(parts_[0], *paths[0]);
    // The first part can be taken back should the second fail after all.
    if (!parts_[0].PutInPlaceUndoably()) {
        if (!LeaveExisting(parts_[0], *paths[0])) Fail(kErrorWritingOutput, *paths[0], parts_[0].ErrorText());
        return false;
    }
    const bool second = parts_[1].PutInPlace();
    parts_[0].Settle(!second);
    if (!second && !LeaveExisting(parts_[1], *paths[1]))
        Fail(kErrorWritingOutput, *paths[1], parts_[1].ErrorText());
    return second;
}

bool FileRun::PutInPlace(OutputPart& part, const std::string& path) {
    if (!part.PutInPlace()) {
        if (!LeaveExisting(part, path)) Fail(kErrorWritingOutput, path, part.ErrorText());
        return false;
    }
    return true;
}

// The second part is opened while the first is still open, so that it can
// be told apart from both the input and the first part. The first part's
// bytes have all been written; it is closed before the second is emptied.
// Neither is put in place before the run has succeeded.
ByteSink* FileRun::OpenSecondPart() {
    secondPartPath_ = SecondPartName(outputFile_.Name());
    OutputPart& first = parts_[0];
    OutputPart& second = parts_[1];
    // A device or a pipe has no name beside it for a second part.
    if (!first.file().IsDiskFile()) {
        Fail(kErrorOpeningOutput, outputFile_.Name(), kNoSecondPart);
        return nullptr;
    }
    if (const char* refused = OpenPart(secondPartPath_, second)) {
        if (LeaveExisting(second, secondPartPath_)) return nullptr;
        return RefuseSecondPart(refused, refused == kErrorOutputIsInput ? std::string() : second.ErrorText());
    }
    if (!first.Close()) {
        Fail(kErrorWritingOutput, outputFile_.Name(), first.ErrorText());
        return nullptr;
    }
    if (!second.StartEmpty()) return RefuseSecondPart(kErrorOpeningOutput, second.ErrorText());
    switched_ = true;
    return &second.file();
}

// The first part is put in place, complete up to the split, and the run
// fails for the second; where the first cannot be put in place, the run
// fails for it instead, as nothing of the run is kept.
ByteSink* FileRun::RefuseSecondPart(const char* status, const std::string& reason) {
    parts_[1].Discard();
    OutputPart& first = parts_[0];
    if (!Interrupted()) {
        if (!first.Close()) {
            Fail(kErrorWritingOutput, outputFile_.Name(), first.ErrorText());
            return nullptr;
        }
        if (!StillNotTheInput(first, outputFile_.Name()) || !PutInPlace(first, outputFile_.Name())) return nullptr;
    }
    Fail(status, secondPartPath_, reason);
    return nullptr;
}

// An interruption seen at a failure (a read given up, say) is what ended
// the run.
void FileRun::Fail(const char* status, const std::string& path, const std::string& reason) {
    if (Interrupted()) {
        Abandon();
        return;
    }
    CloseAll();
    if (options_.failure) *options_.failure = ConvertFailure{path, reason};
    host_.SetStatusText(status);
}

// Where the part may replace no file and found its name taken, the run
// ends with nothing of it put in place (a first part already in place is
// taken back by Settle), as an interruption would end it; the status line
// stays. False for any other failure.
bool FileRun::LeaveExisting(const OutputPart& part, const std::string& path) {
    if (options_.replaceExisting || !part.NameTaken()) return false;
    CloseAll();
    if (options_.failure) *options_.failure = ConvertFailure{path, kOutputExists};
    return true;
}

void FileRun::Abandon() {
    CloseAll();
    if (options_.failure) *options_.failure = ConvertFailure{inputFile_.Name(), kInterrupted};
}

// The hidden files go; what is put in place stays, and so does a file
// written directly.
void FileRun::CloseAll() {
    input_.Close();
    standardOutput_.Close();
    for (OutputPart& part : parts_) part.Discard();
}

}  // namespace

int ConvertFile(const RunFile& input, const RunFile& output, float rate, ConvertHost& host,
                const RunOptions& options) {
    FileRun run(input, output, rate, host, options);
    return run.Run();
}

int ConvertFile(const RunFile& input, const RunFile& output, float rate, ConvertHost& host) {
    return ConvertFile(input, output, rate, host, RunOptions());
}

std::string SecondPartName(const std::string& outputPath, const char* folderSeparators) {
    std::size_t dot = outputPath.find('.', FileNameStart(outputPath, folderSeparators));
    if (dot == std::string::npos) dot = outputPath.size();
    return outputPath.substr(0, dot) + "1" + outputPath.substr(dot);
}

std::string SecondPartName(const std::string& outputPath) {
    return SecondPartName(outputPath, FolderSeparators());
}

