// lumetta-convert: the conversion run on the command line, for scripts and
// for use without a display. Writes the same bytes as the window program.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "convert_file.h"
#include "exception.h"
#include "markup_filter.h"
#include "number_text.h"
#include "rate_text.h"
#include "raw_file.h"
#include "video_rate.h"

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

// The rate for every INPUT, from -r or from the video; `shown` is how -v
// tells it ("24000/1001 = 23.976025 fps").
float ChooseRate(const CliOptions& options, std::string& shown) {
    if (!options.rateFrom) {
        float rate = RateTextToFloat(options.rateText, '.');
        shown = ShortestRateText(rate) + " fps";
        return rate;
    }
    VideoRate video = ReadVideoRate(*options.rateFrom);
    shown = std::to_string(video.numerator) + "/" + std::to_string(video.denominator) + " = " +
            ShortestRateText(video.rate) + " fps";
    return video.rate;
}

int Run(const CliOptions& options) {
    std::string rateShown;
    const float rate = ChooseRate(options, rateShown);
    // A bad seconds text is a bad command line, found before any file is touched.
    if (options.splitSeconds && !options.splitSeconds->empty()) StrToInt(*options.splitSeconds);

    MarkupFilter markup;
    RunOptions runOptions;
    if (options.fpsLine) runOptions.partHeader = "{1}{1}" + ShortestRateText(rate) + "\r\n";
    if (options.markup) runOptions.textFilter = &markup;
    // The parts opened for writing, for -v.
    std::vector<std::string> written;
    if (options.verbose) {
        runOptions.openOutput = [&written](const std::string& path, RawFile& file) {
            bool opened = file.Open(path, RawFile::Mode::Write);
            if (opened) written.push_back(path);
            return opened;
        };
    }

    bool allConverted = true;
    for (const std::string& input : options.inputs) {
        std::string output = options.output.value_or(DefaultOutputName(input, FolderSeparators()));
        CommandLineHost host(options, input);
        written.clear();
        int result = ConvertFile(input, output, rate, host, runOptions);
        host.ClearBar();
        if (result != 1) {
            allConverted = false;
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, input.c_str(), host.status().c_str());
        } else if (options.verbose) {
            // Nothing opened by name: the standard output was written.
            std::string parts = written.empty() ? output : "";
            for (const std::string& part : written) parts += (parts.empty() ? "" : ", ") + part;
            std::fprintf(stderr, "%s: %s -> %s\n", input.c_str(), rateShown.c_str(), parts.c_str());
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
    } catch (const VideoRateError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, e.subject().c_str(), e.what());
        return 2;
    } catch (const EConvertError& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.Message().c_str());
        return 2;
    }
}
