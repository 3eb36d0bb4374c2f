// A length of time as a user types one on the command line, in milliseconds,
// signed: plain seconds ("90", "2.5", "-2.5", "+.5"), numbers with units in
// falling order ("90s", "-1500ms", "45m", "1h30m", "1.5h", "2s500ms"), or a
// clock ("45:00" is m:s, "1:30:00" h:m:s, "00:00:01,200" as in an .srt time
// line, "." or "," before the fraction). A sign may lead; no spaces. Each
// option takes from it what it allows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// None for any other text, a value that is not a whole number of
// milliseconds ("1.5ms", "0.0005"), or one beyond the 64-bit range. Given,
// `finerThanAMillisecond` tells the second case apart: a length of time
// as written, only finer than the times can be.
std::optional<std::int64_t> DurationMilliseconds(const std::string& text, bool* finerThanAMillisecond = nullptr);
