// The values of -r and -s as the command line takes them: the window's
// readings of the texts, with what can only be a typing mistake refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The rate of -r as the window's rate box reads it (its five rates as it
// lists them included), if that is a positive number up to kHighestRate
// written with a digit, and with digits after an exponent letter. Throws
// UsageError otherwise ("0", "-25", ".", "1e", "nan", "100000").
float CommandLineRate(const std::string& text);

// The seconds of -s: a whole number as the window's seconds field reads it
// (hexadecimal "$10", "0x10" included), or a length of time in whole seconds
// ("45m", "1h30m", "90s", "45:00", "1:30:00"); none for "" and 0, which
// split nothing. Throws UsageError for any other text, a negative time, and
// one whose frame at `rate` does not fit a frame number: the message names
// the largest the rate allows.
std::optional<std::int32_t> CommandLineSplitSeconds(const std::string& text, float rate);
// The same for the -s of a call, which may not have been given.
std::optional<std::int32_t> CommandLineSplitSeconds(const std::optional<std::string>& text, float rate);

struct Retiming;
// The times' move of --shift and --retime (none given: nullopt). Throws
// UsageError for a shift that is not a length of time and for a FROM:TO
// whose rates do not read as -r reads them or lie outside 1 to 1000.
std::optional<Retiming> CommandLineRetiming(const std::optional<std::string>& shift,
                                            const std::optional<std::string>& retime);

struct CodePage;
// The encoding of --encoding or --input-encoding (`option`, for the
// message) by any spelling of its name. Throws UsageError for a name not
// in the list.
const CodePage& CommandLineCodePage(const std::string& name, const char* option);
