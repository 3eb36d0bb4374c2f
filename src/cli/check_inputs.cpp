#include "check_inputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert_file.h"  // the status texts
#include "convert_run.h"
#include "output_plan.h"   // InputNamed
#include "program_name.h"
#include "quote_name.h"
#include "read_through.h"
#include "files/raw_file.h"
#include "reading_report.h"

namespace {

void OpeningFailed(const std::string& name, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s (%s)\n", kProgram, name.c_str(), kErrorOpeningInput, reason.c_str());
}

// One reading of the INPUT into `report`; false, told, when it could not
// be read to its end.
bool ReadInto(const RunFile& input, const std::string& name, RecordReading reading, const ByteCharacters* codePage,
              ReadingReport& report, bool& subtitleFound) {
    RawFile file;
    if (!input.OpenIn(file, RawFile::Mode::Read)) {
        OpeningFailed(name, file.ErrorText());
        return false;
    }
    RunOptions options;
    options.reading = reading;
    options.inputCodePage = codePage;
    options.notes = &report;
    DiscardingSink sink;
    NoSecondPart noSecondPart;
    SilentHost host;
    RunEnd end = ConvertRecords(file, 0, sink, noSecondPart, host, RecordRunSettings{.options = options});
    // Whatever fails a conversion fails the check.
    if (end == RunEnd::ReadFailed || end == RunEnd::LineTooLong) {
        const std::string reason = end == RunEnd::LineTooLong ? kLineTooLong : file.ErrorText();
        std::fprintf(stderr, "%s: %s: %s (%s)\n", kProgram, name.c_str(), kErrorReadingInput, reason.c_str());
        return false;
    }
    if (end == RunEnd::NoSubtitle) subtitleFound = false;
    return end == RunEnd::Converted || end == RunEnd::NoSubtitle;
}

bool CheckInput(const RunFile& input, bool strict, const ByteCharacters* codePage, const ClosedStreams& closed) {
    const std::string name = ShownName(input);
    if (closed.Missing(input)) {
        OpeningFailed(name, std::strerror(EBADF));
        return false;
    }
    ReadingReport report = ReadingReport::ForCheck(name);
    bool subtitleFound = true;
    bool read = ReadInto(input, name, RecordReading::ByContent, codePage, report, subtitleFound);
    // The places of the reading by content first, then those of the reading
    // by position. The standard input can be read only once.
    report.Finish();
    if (read && strict && !input.IsStandardStream())
        read = ReadInto(input, name, RecordReading::ByPosition, codePage, report, subtitleFound);
    report.Finish();
    if (!subtitleFound) std::printf("%s: %s\n", name.c_str(), kNoSubtitleFound);
    std::fflush(stdout);
    return read && subtitleFound && !report.NotedAny();
}

}  // namespace

int CheckInputs(const CliOptions& options, const ByteCharacters* inputCodePage, const ClosedStreams& closed) {
    bool allWellFormed = true;
    for (const std::string& input : options.inputs)
        if (!CheckInput(InputNamed(input), options.strict, inputCodePage, closed)) allWellFormed = false;
    return allWellFormed ? 0 : 1;
}
