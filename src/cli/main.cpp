// lumetta-convert: the conversion run on the command line, for scripts and
// for use without a display. It reads the records by their content, and
// with --strict by position as the window does: then, and on every
// well-formed file, it writes the same bytes as the window program.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "check_inputs.h"
#include "cli_options.h"
#include "command_line_main.h"
#include "microdvd/code_pages.h"
#include "command_line_host.h"
#include "convert_file.h"
#include "exception.h"
#include "file_system.h"
#include "microdvd/markup_filter.h"
#include "lumetta_build_info.h"
#include "option_values.h"
#include "files/output_part.h"
#include "output_plan.h"
#include "program_name.h"
#include "quote_name.h"
#include "rate_text.h"
#include "frames/retiming.h"
#include "files/raw_file.h"
#include "reading_report.h"
#include "standard_input_copy.h"
#include "standard_streams.h"
#include "stop_signals.h"
#include "terminal.h"
#include "microdvd/text_recoder.h"
#include "unicode_inputs.h"
#include "video_rate.h"

namespace {

// Whether to draw the bar for this run: on a terminal, for an input whose
// size is known, and not over the very text being written to that terminal.
bool ShowsProgress(const PlannedRun& run, bool errorsToTerminal) {
    if (!errorsToTerminal) return false;
    if (run.output.IsStandardStream() && IsTerminal(stdout)) return false;
    return run.input.IsStandardStream() ? StandardInputHasKnownSize() : HasKnownSize(run.input.Name());
}

enum class Outcome { Converted, Failed, Stopped, NotUnicode };

// The options every run of the call shares: the rate, the split, --fps-line,
// --markup and the encodings.
struct Conversion {
    float rate;
    std::string rateShown;  // how -v tells the rate ("24000/1001 = 23.976025 fps")
    std::optional<std::int32_t> splitSeconds;
    MarkupFilter markup;
    // One for the whole call, so that each folder is looked at once.
    LeftoverParts leftovers;
    // Whether standard error is a terminal, asked once: no run makes it
    // another file.
    bool errorsToTerminal = false;
    std::optional<TextRecoder> recoder;  // after the markup, when the output is in a code page
    std::optional<ByteCharacters> inputCodePage;  // --input-encoding's, decoded before the reading
    std::optional<Retiming> retiming;    // --shift, --retime
    RunOptions runOptions;
};

// Whether a run that did not reach its split left a second part beside its
// first that an earlier run wrote: no part of this one, it stays as it is.
bool EarlierSecondPart(const PlannedRun& run, std::size_t partsWritten) {
    return run.secondPart && partsWritten == 1 && IdentityOfPath(*run.secondPart).known;
}

// What -v adds for a split the run did not reach.
std::string SplitNotReached(const PlannedRun& run, const Conversion& conversion, std::size_t partsWritten) {
    if (!run.secondPart || partsWritten != 1) return "";
    std::string note = " (split at " + std::to_string(*conversion.splitSeconds) + " seconds not reached";
    if (EarlierSecondPart(run, partsWritten))
        note += "; " + QuoteName(*run.secondPart) + ", from an earlier run, left untouched";
    return note + ")";
}

// What --no-clobber says under -v of an output it left as it was: one
// found before the run, or one that came to exist while the run read its
// input.
void TellLeftAsItWas(const std::string& existing) {
    std::fprintf(stderr, "%s: %s exists; left as it was (--no-clobber)\n", kProgram, QuoteName(existing).c_str());
}

// With --no-clobber, the first of the run's files that exists already: the
// run leaves them all as they are.
std::optional<std::string> ExistingOutput(const PlannedRun& run) {
    if (!run.output.IsStandardStream() && IdentityOfPath(run.output.Name()).known) return run.output.Name();
    if (run.secondPart && IdentityOfPath(*run.secondPart).known) return run.secondPart;
    return std::nullopt;
}

// With --no-clobber, whether the run is left out, as one of its files
// exists. Quiet, as cp -n is: what was left is told with -v only.
bool LeftByNoClobber(const PlannedRun& run, const CliOptions& options) {
    if (!options.noClobber || *StopSignal() != 0) return false;
    const auto existing = ExistingOutput(run);
    if (!existing) return false;
    if (options.verbose) TellLeftAsItWas(*existing);
    return true;
}

// The INPUT whose text should be UTF-8 and is not: a bad command line.
void RefuseNotUnicode(const std::string& input) {
    std::fprintf(stderr,
                 "%s: %s is not UTF-8 text: name its code page with --input-encoding=NAME "
                 "(--encoding=help lists them)\nTry '%s --help' for more information.\n",
                 kProgram, QuoteName(input).c_str(), kProgram);
}

// What a run that converted tells: under -v its parts, else a second part
// an earlier run left, which beside the new first part would pass for
// this run's.
void TellConverted(const PlannedRun& run, const CliOptions& options, const Conversion& conversion,
                   const std::vector<std::string>& written) {
    if (options.verbose) {
        // Nothing opened by name: the standard output was written.
        std::string parts = written.empty() ? ShownName(run.output) : "";
        for (const std::string& part : written) parts += (parts.empty() ? "" : ", ") + QuoteName(part);
        std::fprintf(stderr, "%s: %s -> %s%s\n", ShownName(run.input).c_str(), conversion.rateShown.c_str(),
                     parts.c_str(), SplitNotReached(run, conversion, written.size()).c_str());
    } else if (EarlierSecondPart(run, written.size())) {
        std::fprintf(stderr, "%s: %s is from an earlier run; this run's split was not reached; left as it was\n",
                     kProgram, QuoteName(*run.secondPart).c_str());
    }
}

// One run; its failure, naming the file concerned and the system's reason
// where it gave one, on standard error.
Outcome Convert(const PlannedRun& run, const CliOptions& options, Conversion& conversion,
                const ClosedStreams& closed) {
    ConvertFailure failure;
    RunOptions runOptions = conversion.runOptions;
    // The parts opened for writing: for -v, and to tell a split not reached.
    std::vector<std::string> written;
    runOptions.partsWritten = &written;
    runOptions.failure = &failure;
    runOptions.interrupted = StopSignal();
    const std::string input = ShownName(run.input);
    CommandLineHost host(conversion.splitSeconds,
                         ShowsProgress(run, conversion.errorsToTerminal) ? std::optional(input) : std::nullopt);
    // By content unless --strict; what the reading found goes to standard error.
    ReadingReport report(input, runOptions.reading, options.verbose, [&host] { host.ClearBar(); });
    runOptions.notes = &report;
    int result = 0;
    if (closed.Missing(run.input)) {
        host.SetStatusText(kErrorOpeningInput);
        failure = {run.input.Name(), std::strerror(EBADF)};
    } else if (closed.Missing(run.output)) {
        host.SetStatusText(kErrorOpeningOutput);
        failure = {run.output.Name(), std::strerror(EBADF)};
    } else {
        const std::size_t removedBefore = conversion.leftovers.Removed().size();
        result = ConvertFile(run.input, run.output, conversion.rate, host, runOptions);
        if (options.verbose) {
            host.ClearBar();
            const std::vector<std::string>& removed = conversion.leftovers.Removed();
            for (std::size_t i = removedBefore; i < removed.size(); ++i)
                std::fprintf(stderr, "%s: removed %s, left by a run that was killed\n", kProgram,
                             QuoteName(removed[i]).c_str());
        }
    }
    host.ClearBar();
    report.Finish();
    if (result == 1) {
        TellConverted(run, options, conversion, written);
        return Outcome::Converted;
    }
    if (failure.reason == kInterrupted) return Outcome::Stopped;
    // Done, as --no-clobber counts it.
    if (failure.reason == kOutputExists) {
        if (options.verbose) TellLeftAsItWas(failure.path);
        return Outcome::Converted;
    }
    // A bad command line for this INPUT: the reading named the line.
    if (host.status() == kUndecodableInput) {
        RefuseNotUnicode(failure.path);
        return Outcome::NotUnicode;
    }
    // The file concerned is always named, even by an empty name ("-o ''").
    std::string about = QuoteName(failure.path);
    // The system's reason for "*.srt" would be a bad name, not that no file matched.
    if (!run.input.IsStandardStream() && failure.path == run.input.Name() && IsUnmatchedPattern(failure.path))
        failure.reason = "no file matches this pattern";
    std::string reason = failure.reason.empty() ? "" : " (" + failure.reason + ")";
    std::fprintf(stderr, "%s: %s: %s%s\n", kProgram, about.c_str(), host.status().c_str(), reason.c_str());
    return Outcome::Failed;
}

// The rate for every INPUT, from -r or from the video, and how -v tells it.
void ChooseRate(const CliOptions& options, Conversion& conversion) {
    if (!options.rateFrom) {
        conversion.rate = CommandLineRate(options.rateText);
        conversion.rateShown = ShortestRateText(conversion.rate) + " fps";
        return;
    }
    VideoRate video = ReadVideoRate(*options.rateFrom);
    CheckPlausibleRate(video, *options.rateFrom);
    conversion.rate = video.rate;
    conversion.rateShown = std::to_string(video.numerator) + "/" + std::to_string(video.denominator) + " = " +
                           ShortestRateText(video.rate) + " fps";
}

// An input in a code page is decoded into UTF-8 before it is read, and
// the text recoded (after the markup) when it is written in a code page;
// UTF-8 both ways passes as it is.
void ChooseEncodings(const CliOptions& options, Conversion& conversion) {
    const CodePage& from =
        options.inputEncoding ? CommandLineCodePage(*options.inputEncoding, "--input-encoding") : Utf8CodePage();
    const CodePage& to = options.encoding ? CommandLineCodePage(*options.encoding, "--encoding") : Utf8CodePage();
    if (!from.IsUtf8()) {
        conversion.inputCodePage = CharactersOf(from);
        conversion.runOptions.inputCodePage = &*conversion.inputCodePage;
    }
    if (!to.IsUtf8()) conversion.recoder.emplace(to, options.markup ? &conversion.markup : nullptr);
}

// Of several INPUTs, one that is not UTF-8 as it must be stops the call
// before the first is written; so does a single one written to the
// standard output, which keeps what reached it: the standard input is
// read through from a copy. (Any other single one stops its own run,
// which leaves nothing.) The exit status when the call stops, else 0.
int RefusedAsNotUnicode(const std::vector<PlannedRun>& runs, const Conversion& conversion,
                        const ClosedStreams& closed) {
    const bool readFirst = runs.size() > 1 || runs.front().output.IsStandardStream();
    if (!readFirst || !conversion.recoder || conversion.inputCodePage) return 0;
    std::string why;
    if (runs.front().input.IsStandardStream() && !closed.input && !CopyStandardInput(why)) {
        std::fprintf(stderr, "%s: %s: %s (%s)\n", kProgram, ShownName(runs.front().input).c_str(),
                     kErrorReadingInput, why.c_str());
        return 1;
    }
    const auto undecodable = FirstUndecodableInput(runs, conversion.rate, conversion.runOptions);
    if (!undecodable) return 0;
    const RunFile& input = runs[undecodable->run].input;
    ReadingReport report(ShownName(input), RecordReading::ByContent, false);
    report.Note(ReadingNote::TextUndecodable, undecodable->line, {});
    report.Finish();
    RefuseNotUnicode(input.Name());
    return 2;
}

int Run(const CliOptions& options, const ClosedStreams& closed) {
    Conversion conversion;
    // Names and times checked before anything is read, --check's INPUTs too.
    ChooseEncodings(options, conversion);
    conversion.retiming = CommandLineRetiming(options.shift, options.retime);
    if (conversion.retiming) conversion.runOptions.retiming = &*conversion.retiming;
    if (options.check) return CheckInputs(options, conversion.runOptions.inputCodePage, closed);
    ChooseRate(options, conversion);
    // A bad seconds text is a bad command line, found before any file is
    // touched; one that splits nothing ("", 0) is no split at all. Read
    // here once, for the plan, the runs' hosts and -v.
    conversion.splitSeconds = CommandLineSplitSeconds(options.splitSeconds, conversion.rate);
    const std::vector<PlannedRun> runs = PlanRuns(options, conversion.splitSeconds, FolderSeparators());
    CheckCollisions(runs, FolderSeparators());

    conversion.runOptions.leftovers = &conversion.leftovers;
    conversion.runOptions.secondPartFromSplit = options.splitRestart;
    conversion.runOptions.replaceExisting = !options.noClobber;
    if (options.fpsLine) conversion.runOptions.partHeader = "{1}{1}" + ShortestRateText(conversion.rate) + "\r\n";
    if (options.markup) conversion.runOptions.textFilter = &conversion.markup;
    if (conversion.recoder) conversion.runOptions.textFilter = &*conversion.recoder;
    conversion.runOptions.reading = options.strict ? RecordReading::ByPosition : RecordReading::ByContent;
    if (const int status = RefusedAsNotUnicode(runs, conversion, closed)) return status;

    // Only now, when nothing stops the call before its runs, is the folder
    // of -d made.
    if (MakeOutputFolder(options) && options.verbose)
        std::fprintf(stderr, "%s: made the folder %s\n", kProgram, QuoteName(*options.outputDir).c_str());

    // From here on a stop signal ends the run at hand, which removes what it
    // wrote, and no further run starts. One that comes after the last run
    // has finished stops nothing.
    const CaughtStopSignals caught;
    conversion.errorsToTerminal = IsTerminal(stderr);
    bool allConverted = true;
    for (const PlannedRun& run : runs) {
        if (LeftByNoClobber(run, options)) continue;
        Outcome outcome = *StopSignal() != 0 ? Outcome::Stopped : Convert(run, options, conversion, closed);
        if (outcome == Outcome::Stopped) {
            std::fprintf(stderr, "%s: interrupted\n", kProgram);
            return 128 + *StopSignal();
        }
        if (outcome == Outcome::NotUnicode) return 2;
        if (outcome == Outcome::Failed) allConverted = false;
    }
    return allConverted ? 0 : 1;
}

}  // namespace

int CommandLineMain(int argc, char** argv) {
    const ClosedStreams closed = FillClosedStandardStreams();
    try {
        CliOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(kUsageText, stdout);
            std::fputs(lumetta_build::kCliHelpEnding, stdout);
            return 0;
        }
        if (options.version) {
            std::fputs(lumetta_build::kCliVersionText, stdout);
            return 0;
        }
        if (options.listEncodings) {
            std::fputs(CodePageList().c_str(), stdout);
            return 0;
        }
        return Run(options, closed);
    } catch (const UsageError& e) {
        std::string why = e.what();
        // Piped or redirected, the input is likely meant to be read.
        if (dynamic_cast<const MissingInput*>(&e) && !closed.input && !IsTerminal(stdin))
            why += " (give - to read standard input)";
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, why.c_str(), kProgram);
        return 2;
    } catch (const OutputFolderUnusable& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 2;
    } catch (const OutputCollision& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 2;
    } catch (const VideoRateError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, e.subject().c_str(), e.what());
        return 2;
    } catch (const CodePageUnavailable& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 2;
    } catch (const EConvertError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.Message().c_str());
        return 2;
    }
}
