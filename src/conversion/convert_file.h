// One conversion run: an .srt file in, one MicroDVD .sub file out (two when
// the host asks for a split). This part opens, checks and closes the files;
// each output part is written beside its name and put in place only when the
// run has succeeded (output_part.h). The records themselves are converted
// by ConvertRecords (convert_run.h) over the opened files.
#pragma once

#include <string>

#include "convert_host.h"
#include "run_file.h"
#include "run_options.h"

// Status texts the run writes itself; the caller writes the success text.
inline constexpr const char* kErrorOpeningInput = "Error opening the input file!";
inline constexpr const char* kErrorOpeningOutput = "Error opening the output file!";
inline constexpr const char* kErrorReadingInput = "Error reading the input file!";
inline constexpr const char* kErrorWritingOutput = "Error writing the output file!";
inline constexpr const char* kErrorOutputIsInput = "The output file is the input file!";
// Read by content only: an input with lines and no subtitle.
inline constexpr const char* kNoSubtitleFound = "no subtitle found";
// With a text filter that recodes: a text line that does not decode.
inline constexpr const char* kUndecodableInput = "text that is not UTF-8";
inline constexpr const char* kConvertedSuccessfully = "File successfully converted!";

// Returns 1 when the input was converted, 0 when the run failed; on failure
// the host's status line already holds the reason. Raises EConvertError when
// the host's split-seconds text is not empty and not a whole number, before
// any file is opened.
// An output (or second part) that turns out to be the input, once opened,
// is refused before anything in it is changed. A failed run leaves every
// existing file as it was, except that a first part is put in place,
// complete up to the split, when the second part cannot be opened, and
// that a file written directly (output_part.h) keeps what reached it.
// Written to the standard output, a run never switches to a second part.
int ConvertFile(const RunFile& input, const RunFile& output, float rate, ConvertHost& host,
                const RunOptions& options);
// The same with the default options.
int ConvertFile(const RunFile& input, const RunFile& output, float rate, ConvertHost& host);

// The name of the second part file: a "1" before the first "." of the file's
// own name (the last path component), or at its end when the name has no ".".
std::string SecondPartName(const std::string& outputPath);

// The same rule with the folder separators given explicitly, so both
// platforms' rules can be exercised anywhere.
std::string SecondPartName(const std::string& outputPath, const char* folderSeparators);
