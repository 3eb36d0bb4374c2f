// Every file one command line will read and write, worked out before any of
// them is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli_options.h"
#include "run_file.h"

// The name that stands for standard input (as INPUT) and standard output
// (as OUTPUT).
inline constexpr const char* kStandardStream = "-";

// The file an INPUT or an OUTPUT names, "-" its standard stream. The only
// place where "-" is told apart.
RunFile InputNamed(const std::string& argument);
RunFile OutputNamed(const std::string& argument);

struct PlannedRun {
    RunFile input;
    RunFile output;
    std::optional<std::string> secondPart;  // where the run may switch to, with a split
};

// One run per INPUT, in order, with the output names they will write (with
// --output-dir, the default names in that folder). Throws UsageError for
// what standard input and output cannot do: serve more than one INPUT, be
// split, or be named in a folder; and for an --output-dir that names a file
// (or nothing). A folder of --output-dir that does not exist yet is planned
// as if it did: MakeOutputFolder makes it.
// `splitSeconds`: the split as -s was read (CommandLineSplitSeconds), none
// for no split.
std::vector<PlannedRun> PlanRuns(const CliOptions& options, std::optional<std::int32_t> splitSeconds,
                                 const char* folderSeparators);

// A run would write over an input of the command line or over a file that
// another output of it writes; what() names both files.
class OutputCollision : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputCollision when two names of the plan are one file: an output
// (first or second part) and an input, two outputs, or two inputs (one file
// named twice); and when a second part is a folder. Existing files are told
// apart by identity, others by their folder and name, a dangling link by
// those of its target. A run's first part against its own input is left to
// the run itself, which checks it on the opened files.
void CheckCollisions(const std::vector<PlannedRun>& runs, const char* folderSeparators);

// The folder of --output-dir cannot be made; what() names it and why.
class OutputFolderUnusable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// With --output-dir, makes its folder when it does not exist yet, with the
// modes a new folder gets (MakeFolder); true when this call made it. Its
// parent must exist: else, and where the system refuses, throws
// OutputFolderUnusable. To be called once the plan and its checks hold, so
// that a refused command line makes nothing.
bool MakeOutputFolder(const CliOptions& options);
