// lumetta-convert --check: whether each INPUT is a well-formed .srt file.
#pragma once

#include "cli_options.h"
#include "standard_streams.h"
#include "text/byte_characters.h"

// Reads every INPUT by content (with --strict also by position), writes
// nothing, and prints "FILE:LINE: what" for every place that is not well
// formed. The exit status: 0 when every INPUT is well formed, 1 otherwise;
// a standard input the program was started without is not read.
// `inputCodePage`: --input-encoding's, null for Unicode.
int CheckInputs(const CliOptions& options, const ByteCharacters* inputCodePage, const ClosedStreams& closed);
