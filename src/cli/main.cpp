// lumetta-convert: the conversion run on the command line, for scripts and
// for use without a display. Writes the same bytes as the window program.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "command_line_host.h"
#include "convert_file.h"
#include "exception.h"
#include "file_identity.h"
#include "number_text.h"
#include "output_plan.h"
#include "quote_name.h"
#include "raw_file.h"
#include "terminal.h"

namespace {

constexpr const char* kProgram = "lumetta-convert";

// Whether to draw the bar for this run: on a terminal, for an input whose
// size is known, and not over the very text being written to that terminal.
bool ShowsProgress(const PlannedRun& run) {
    if (!IsTerminal(stderr)) return false;
    if (run.output == kStandardStream && IsTerminal(stdout)) return false;
    return run.input == kStandardStream ? StandardInputHasKnownSize() : HasKnownSize(run.input);
}

int Run(const CliOptions& options) {
    const float rate = RateTextToFloat(options.rateText, '.');
    // A bad seconds text is a bad command line, found before any file is touched.
    if (options.splitSeconds && !options.splitSeconds->empty()) StrToInt(*options.splitSeconds);
    const std::vector<PlannedRun> runs = PlanRuns(options, FolderSeparators());
    CheckCollisions(runs, FolderSeparators());

    bool allConverted = true;
    for (const PlannedRun& run : runs) {
        const std::string name = QuoteName(run.input);
        CommandLineHost host(options, ShowsProgress(run) ? std::optional(name) : std::nullopt);
        int result = ConvertFile(run.input, run.output, rate, host);
        host.ClearBar();
        if (result != 1) {
            allConverted = false;
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, name.c_str(), host.status().c_str());
        }
    }
    return allConverted ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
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
        return Run(options);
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
