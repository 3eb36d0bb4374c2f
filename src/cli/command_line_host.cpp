#include "command_line_host.h"

#include <cstdio>

CommandLineHost::CommandLineHost(std::optional<std::int32_t> splitSeconds, std::optional<std::string> barName)
    : splitSeconds_(splitSeconds) {
    if (barName) bar_.emplace(stderr, std::move(*barName));
}

void CommandLineHost::SetProgress(std::int32_t position) {
    if (bar_) bar_->Show(position);
}

void CommandLineHost::ClearBar() {
    if (bar_) bar_->Clear();
}
