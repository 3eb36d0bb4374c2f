// lumetta-convert: the conversion run on the command line, for scripts and
// for use without a display. Writes the same bytes as the window program.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "convert_file.h"
#include "exception.h"
#include "lumetta_build_info.h"
#include "number_text.h"
#include "raw_file.h"

namespace {

constexpr const char* kProgram = "lumetta-convert";

// The split settings from the command line; progress as a bar on a terminal.
class CommandLineHost : public ConvertHost {
public:
    CommandLineHost(const CliOptions& options, std::string input)
        : options_(options), input_(std::move(input)), showProgress_(isatty(STDERR_FILENO)) {}
    ~CommandLineHost() override { ClearBar(); }

    bool IsSplitChecked() override { return options_.splitSeconds.has_value(); }
    std::string SplitSecondsText() override { return options_.splitSeconds.value_or(""); }
    void SetProgress(std::int32_t position) override {
        if (!showProgress_ || position == shown_) return;
        shown_ = position;
        constexpr int kWidth = 30;
        int filled = position * kWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", input_.c_str(), std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, ' ').c_str(), position);
        std::fflush(stderr);
        barShown_ = true;
    }
    void SetStatusText(const std::string& text) override { status_ = text; }

    const std::string& status() const { return status_; }
    void ClearBar() {
        if (!barShown_) return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        barShown_ = false;
    }

private:
    const CliOptions& options_;
    std::string input_;
    bool showProgress_;
    bool barShown_ = false;
    std::int32_t shown_ = -1;
    std::string status_;
};

int Run(const CliOptions& options) {
    const float rate = RateTextToFloat(options.rateText, '.');
    // A bad seconds text is a bad command line, found before any file is touched.
    if (options.splitSeconds && !options.splitSeconds->empty()) StrToInt(*options.splitSeconds);

    bool allConverted = true;
    for (const std::string& input : options.inputs) {
        std::string output = options.output.value_or(DefaultOutputName(input, FolderSeparators()));
        CommandLineHost host(options, input);
        int result = ConvertFile(input, output, rate, host);
        host.ClearBar();
        if (result != 1) {
            allConverted = false;
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, input.c_str(), host.status().c_str());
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
            std::fputs(lumetta_build::kCliHelpEnding, stdout);
            return 0;
        }
        if (options.version) {
            std::fputs(lumetta_build::kCliVersionText, stdout);
            return 0;
        }
        return Run(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, e.what(), kProgram);
        return 2;
    } catch (const EConvertError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.Message().c_str());
        return 2;
    }
}
