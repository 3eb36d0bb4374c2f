// What a conversion run needs from whoever starts it: the two split settings,
// and somewhere to show progress and the reason of a failure.
#pragma once

#include <cstdint>
#include <string>

class ConvertHost {
public:
    virtual ~ConvertHost() = default;

    virtual bool IsSplitChecked() = 0;
    // The seconds text exactly as the user left it (also when splitting is off).
    virtual std::string SplitSecondsText() = 0;
    // Percentage of the input read so far, 0 to 100.
    virtual void SetProgress(std::int32_t position) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
};
