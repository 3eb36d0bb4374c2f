// For a call whose text must be UTF-8 (written in a code page, read as
// Unicode) and whose outputs could not all be taken back (several INPUTs,
// the standard output): every INPUT read through first, as its run will
// read it, writing nothing, so that one that is not UTF-8 stops the call
// before any output is written. The standard input is read only where it
// is a copy on a disk (standard_input_copy.h), and is then back at its
// start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output_plan.h"
#include "run_options.h"

struct UndecodableInput {
    std::size_t run;    // of `runs`
    std::int64_t line;  // its first line that does not decode
};

// The first run whose input has a text line that the text filter of
// `options` cannot decode, reading each input with `options` at `rate`.
// An input that cannot be opened or read is left to its run to report.
std::optional<UndecodableInput> FirstUndecodableInput(const std::vector<PlannedRun>& runs, float rate,
                                                      const RunOptions& options);
