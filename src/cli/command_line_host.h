// The host of one run on the command line: the split settings from the
// options, progress as a bar on the terminal.
#pragma once

#include <optional>
#include <string>

#include "cli_options.h"
#include "convert_host.h"
#include "progress_bar.h"

class CommandLineHost : public ConvertHost {
public:
    // With `barName`, progress is drawn on standard error under that name.
    CommandLineHost(const CliOptions& options, std::optional<std::string> barName);

    bool IsSplitChecked() override { return options_.splitSeconds.has_value(); }
    std::string SplitSecondsText() override { return options_.splitSeconds.value_or(""); }
    void SetProgress(std::int32_t position) override;
    void SetStatusText(const std::string& text) override { status_ = text; }

    const std::string& status() const { return status_; }
    // Leaves standard error on a clean line for what follows.
    void ClearBar();

private:
    const CliOptions& options_;
    std::optional<ProgressBar> bar_;
    std::string status_;
};
