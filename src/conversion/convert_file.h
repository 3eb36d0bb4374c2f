// One conversion run: an .srt file in, one MicroDVD .sub file out (two when
// the host asks for a split).
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <string_view>

#include "convert_host.h"

class RawFile;

// Status texts the run writes itself; the caller writes the success text.
inline constexpr const char* kErrorOpeningInput = "Error opening the input file!";
inline constexpr const char* kErrorOpeningOutput = "Error opening the output file!";
inline constexpr const char* kErrorReadingInput = "Error reading the input file!";
inline constexpr const char* kErrorWritingOutput = "Error writing the output file!";
inline constexpr const char* kErrorOutputIsInput = "The output file is the input file!";
inline constexpr const char* kConvertedSuccessfully = "File successfully converted!";

// Which file a failed run was about, and why.
struct ConvertFailure {
    std::string path;    // the file concerned (input, output or second part)
    std::string reason;  // the system's own text (strerror / FormatMessage), empty when none
};

// Rewrites the text lines of each subtitle as they are written.
class SubtitleTextFilter {
public:
    virtual ~SubtitleTextFilter() = default;
    // Before the first text line of a subtitle.
    virtual void BeginSubtitle() = 0;
    // One text line without its end; `out` (cleared by the callee) is
    // written in its place, every LF in it as CR LF.
    virtual void RewriteLine(std::string_view text, std::string& out) = 0;
};

// Opens an output part by its path for writing, without truncating it.
using OutputOpener = std::function<bool(const std::string& path, RawFile& file)>;

struct RunOptions {
    // Read the process's standard input; inputPath only names it in messages.
    bool standardInput = false;
    // Write the process's standard output; outputPath only names it. There
    // is never a second part then.
    bool standardOutput = false;
    // Filled when the run fails (result 0).
    ConvertFailure* failure = nullptr;
    // When it turns non-zero, the run stops at the next line or read at the
    // latest, removes the output parts it created or emptied itself (never
    // a file that has since taken their name), leaves the status line as it
    // is and returns 0 with the failure reason "interrupted".
    const volatile std::sig_atomic_t* interrupted = nullptr;
    // Written first into each output part, raw bytes exactly as given.
    std::string partHeader;
    // Null: text copied as it is.
    SubtitleTextFilter* textFilter = nullptr;
    // Null: RawFile::Open. Tests hand back another file here.
    OutputOpener openOutput;
};

inline constexpr const char* kInterrupted = "interrupted";

// Returns 1 when the input was converted, 0 when the run failed; on failure
// the host's status line already holds the reason. Raises EConvertError when
// the host's split-seconds text is not empty and not a whole number, before
// any file is opened.
// An output (or second part) that turns out to be the input, once opened,
// is refused before anything in it is changed.
int ConvertFile(const std::string& inputPath, const std::string& outputPath, float rate,
                ConvertHost& host, const RunOptions& options);
// The same with the default options.
int ConvertFile(const std::string& inputPath, const std::string& outputPath, float rate,
                ConvertHost& host);

// The name of the second part file: a "1" before the first "." of the file's
// own name (the last path component), or at its end when the name has no ".".
std::string SecondPartName(const std::string& outputPath);

// The same rule with the folder separators given explicitly, so both
// platforms' rules can be exercised anywhere.
std::string SecondPartName(const std::string& outputPath, const char* folderSeparators);

// A line's text without its line end: everything before the first LF or NUL
// byte. A text without either is all text.
std::string_view CutAtNewline(std::string_view line);
