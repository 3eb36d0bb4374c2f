#include "option_values.h"

#include <algorithm>
#include <cmath>

#include "ascii_digit.h"
#include "cli_options.h"
#include "microdvd/code_pages.h"
#include "duration_text.h"
#include "exception.h"
#include "number_text.h"
#include "rate_text.h"
#include "frames/retiming.h"
#include "frames/time_codes.h"
#include "video_rate.h"

namespace {

// A digit before any exponent letter, and one right after it (behind its
// sign): the window reads "." as 0 and "1e" as 1.
bool HasItsDigits(const std::string& text) {
    const std::size_t exponent = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, exponent);
    if (std::none_of(mantissa.begin(), mantissa.end(), IsDigit)) return false;
    if (exponent == std::string::npos) return true;
    std::size_t digit = exponent + 1;
    if (digit < text.size() && (text[digit] == '+' || text[digit] == '-')) ++digit;
    return digit < text.size() && IsDigit(text[digit]);
}

}  // namespace

float CommandLineRate(const std::string& text) {
    const std::string refusal = "'" + text + "' is not a frame rate (a positive number of frames per second)";
    float rate = 0;
    try {
        rate = RateTextToFloat(text, '.');
    } catch (const EConvertError&) {
        throw UsageError(refusal);
    }
    if (!(rate > 0) || !std::isfinite(rate) || !HasItsDigits(text)) throw UsageError(refusal);
    if (rate > kHighestRate)
        throw UsageError("'" + text + "' frames per second: not a plausible rate (up to " +
                         ShortestRateText(kHighestRate) + ")");
    return rate;
}

std::optional<Retiming> CommandLineRetiming(const std::optional<std::string>& shift,
                                            const std::optional<std::string>& retime) {
    if (!shift && !retime) return std::nullopt;
    Retiming retiming;
    if (shift) {
        bool finer = false;
        const std::optional<std::int64_t> milliseconds = DurationMilliseconds(*shift, &finer);
        if (!milliseconds)
            throw UsageError("'" + *shift + "' is not a time to shift by" +
                             (finer ? ": finer than a millisecond, the times' smallest step" : "") +
                             " (2.5, -2.5, -1500ms, 1m, +00:00:01,200)");
        retiming.shift = *milliseconds;
    }
    if (retime) {
        const std::size_t colon = retime->find(':');
        const std::string refusal = "'" + *retime + "' is not FROM:TO, two frame rates from 1 to 1000 (25:23.976)";
        if (colon == std::string::npos) throw UsageError(refusal);
        float rates[2] = {0, 0};
        const std::string texts[2] = {retime->substr(0, colon), retime->substr(colon + 1)};
        for (int i = 0; i < 2; ++i) {
            try {
                rates[i] = CommandLineRate(texts[i]);
            } catch (const UsageError&) {
                throw UsageError(refusal);
            }
            if (rates[i] < 1 || rates[i] > 1000) throw UsageError(refusal);
        }
        retiming.from = rates[0];
        retiming.to = rates[1];
    }
    return retiming;
}

const CodePage& CommandLineCodePage(const std::string& name, const char* option) {
    const CodePage* page = FindCodePage(name);
    if (!page) throw UsageError("'" + name + "' is no encoding of " + option + " (--encoding=help lists them)");
    return *page;
}

std::optional<std::int32_t> CommandLineSplitSeconds(const std::string& text, float rate) {
    if (text.empty()) return std::nullopt;
    // The window's whole numbers first (hexadecimal included), then the
    // lengths of time the command line reads, in whole seconds.
    std::int64_t seconds = -1;
    bool asTheWindowReadsIt = true;
    bool finer = false;
    try {
        seconds = StrToInt(text);
    } catch (const EConvertError&) {
        asTheWindowReadsIt = false;
        if (const auto milliseconds = DurationMilliseconds(text, &finer); milliseconds && *milliseconds % 1000 == 0)
            seconds = *milliseconds / 1000;
    }
    if (seconds < 0)
        throw UsageError("'" + text + "' is not a split time" + (finer ? ": finer than a millisecond" : "") +
                         " (whole seconds from 0 on, such as 2700, 45m, 1h30m or 45:00; 0 for none)");
    if (seconds == 0) return std::nullopt;
    const std::int32_t largest = LargestSecondsInFrames(rate);
    if (seconds > largest)
        throw UsageError("'" + text + (asTheWindowReadsIt ? "' seconds" : "'") +
                         " is past the last frame number at " + ShortestRateText(rate) +
                         " fps: the latest split at this rate is " + std::to_string(largest) +
                         (asTheWindowReadsIt ? "" : " seconds"));
    return static_cast<std::int32_t>(seconds);
}

std::optional<std::int32_t> CommandLineSplitSeconds(const std::optional<std::string>& text, float rate) {
    return text ? CommandLineSplitSeconds(*text, rate) : std::nullopt;
}
