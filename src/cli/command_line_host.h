// The host of one run on the command line: the split as -s was read,
// progress as a bar on the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "convert_host.h"
#include "progress_bar.h"

class CommandLineHost : public ConvertHost {
public:
    // `splitSeconds`: none for no split. With `barName`, progress is drawn
    // on standard error under that name.
    CommandLineHost(std::optional<std::int32_t> splitSeconds, std::optional<std::string> barName);

    bool IsSplitChecked() override { return splitSeconds_.has_value(); }
    // As the window's seconds field would hold it.
    std::string SplitSecondsText() override { return splitSeconds_ ? std::to_string(*splitSeconds_) : ""; }
    void SetProgress(std::int32_t position) override;
    void SetStatusText(const std::string& text) override { status_ = text; }

    const std::string& status() const { return status_; }
    // Leaves standard error on a clean line for what follows.
    void ClearBar();

private:
    const std::optional<std::int32_t> splitSeconds_;
    std::optional<ProgressBar> bar_;
    std::string status_;
};
