// The command line of lumetta-convert.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct CliOptions {
    std::string rateText = "25";
    bool rateGiven = false;               // -r was on the command line
    std::optional<std::string> rateFrom;  // --rate-from VIDEO: the video's rate instead
    bool verbose = false;                 // the rate and the files written, per INPUT
    bool fpsLine = false;                 // each part begins with {1}{1}RATE
    bool markup = false;                  // SRT styling into MicroDVD codes
    bool strict = false;                  // records read by position, as the window reads them
    bool check = false;                   // only tell where each INPUT is not well formed
    std::optional<std::string> splitSeconds;  // set: split after that many seconds
    bool splitRestart = false;                // the second part's frames counted from the split
    std::optional<std::string> encoding;       // --encoding: the output's, default UTF-8
    std::optional<std::string> inputEncoding;  // --input-encoding: the input's, default Unicode
    bool listEncodings = false;                // --encoding=help
    std::optional<std::string> shift;          // --shift TIME
    std::optional<std::string> retime;         // --retime FROM:TO
    std::optional<std::string> output;
    std::optional<std::string> outputDir;  // -d: each output in this folder under its default name
    bool noClobber = false;                // -n: an INPUT whose output exists is left alone
    std::vector<std::string> inputs;
    bool help = false;
    bool version = false;
};

// A command line that cannot be used; what() says why, for the user.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No INPUT on the command line: the caller may add where one could come from.
class MissingInput : public UsageError {
public:
    using UsageError::UsageError;
};

CliOptions ParseCommandLine(const std::vector<std::string>& arguments);

// INPUT with the extension of its file name replaced by ".sub", or ".sub"
// appended when the name has none.
std::string DefaultOutputName(const std::string& input, const char* folderSeparators);

extern const char* const kUsageText;
