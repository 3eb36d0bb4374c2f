// lumetta-convert: the conversion run on the command line, for scripts and
// for use without a display. Writes the same bytes as the window program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_options.h"
#include "command_line_host.h"
#include "convert_file.h"
#include "exception.h"
#include "file_system.h"
#include "number_text.h"
#include "output_plan.h"
#include "quote_name.h"
#include "raw_file.h"
#include "standard_streams.h"
#include "stop_signals.h"
#include "terminal.h"

namespace {

constexpr const char* kProgram = "lumetta-convert";
constexpr const char* kStandardInputName = "standard input";
constexpr const char* kStandardOutputName = "standard output";

// Whether to draw the bar for this run: on a terminal, for an input whose
// size is known, and not over the very text being written to that terminal.
bool ShowsProgress(const PlannedRun& run) {
    if (!IsTerminal(stderr)) return false;
    if (run.output == kStandardStream && IsTerminal(stdout)) return false;
    return run.input == kStandardStream ? StandardInputHasKnownSize() : HasKnownSize(run.input);
}

// How messages name a run's files: the standard streams in words.
std::string Named(const std::string& path, const char* stream) {
    return path == kStandardStream ? stream : QuoteName(path);
}

enum class Outcome { Converted, Failed, Stopped };

// One run; its failure, naming the file concerned and the system's reason
// where it gave one, on standard error.
Outcome Convert(const PlannedRun& run, const CliOptions& options, float rate, const ClosedStreams& closed) {
    ConvertFailure failure;
    RunOptions runOptions;
    runOptions.standardInput = run.input == kStandardStream;
    runOptions.standardOutput = run.output == kStandardStream;
    runOptions.failure = &failure;
    runOptions.interrupted = StopSignal();
    const std::string input = Named(run.input, kStandardInputName);
    CommandLineHost host(options, ShowsProgress(run) ? std::optional(input) : std::nullopt);
    int result = 0;
    if (runOptions.standardInput && closed.input) {
        host.SetStatusText(kErrorOpeningInput);
        failure = {kStandardInputName, std::strerror(EBADF)};
    } else if (runOptions.standardOutput && closed.output) {
        host.SetStatusText(kErrorOpeningOutput);
        failure = {kStandardOutputName, std::strerror(EBADF)};
    } else {
        result = ConvertFile(runOptions.standardInput ? kStandardInputName : run.input,
                             runOptions.standardOutput ? kStandardOutputName : run.output, rate, host, runOptions);
    }
    host.ClearBar();
    if (result == 1) return Outcome::Converted;
    if (failure.reason == kInterrupted) return Outcome::Stopped;
    std::string about = failure.path.empty() ? input : QuoteName(failure.path);
    std::string reason = failure.reason.empty() ? "" : " (" + failure.reason + ")";
    std::fprintf(stderr, "%s: %s: %s%s\n", kProgram, about.c_str(), host.status().c_str(), reason.c_str());
    return Outcome::Failed;
}

int Run(const CliOptions& options, const ClosedStreams& closed) {
    const float rate = RateTextToFloat(options.rateText, '.');
    // A bad seconds text is a bad command line, found before any file is touched.
    if (options.splitSeconds && !options.splitSeconds->empty()) StrToInt(*options.splitSeconds);
    const std::vector<PlannedRun> runs = PlanRuns(options, FolderSeparators());
    CheckCollisions(runs, FolderSeparators());

    // From here on a stop signal ends the run at hand, which removes what it
    // wrote, and no further run starts. One that comes after the last run
    // has finished stops nothing.
    CatchStopSignals();
    bool allConverted = true;
    for (const PlannedRun& run : runs) {
        Outcome outcome = *StopSignal() != 0 ? Outcome::Stopped : Convert(run, options, rate, closed);
        if (outcome == Outcome::Stopped) {
            std::fprintf(stderr, "%s: interrupted\n", kProgram);
            return 128 + *StopSignal();
        }
        if (outcome == Outcome::Failed) allConverted = false;
    }
    return allConverted ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const ClosedStreams closed = FillClosedStandardStreams();
    try {
        CliOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(kUsageText, stdout);
            return 0;
        }
        if (options.version) {
            std::puts("lumetta-convert (Lumetta Converter) 0.5.0.3");
            return 0;
        }
        return Run(options, closed);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, e.what(), kProgram);
        return 2;
    } catch (const OutputCollision& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 2;
    } catch (const EConvertError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.Message().c_str());
        return 2;
    }
}
