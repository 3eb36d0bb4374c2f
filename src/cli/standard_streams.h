// The process's standard input, output and error as it was started with.
#pragma once

#include "run_file.h"

struct ClosedStreams {
    bool input = false;
    bool output = false;

    // Whether `file` is a standard stream the program was started without:
    // refused as a closed descriptor is (EBADF), never read as the null
    // device that stands in for it.
    bool Missing(const RunFile& file) const {
        return (input && file.IsStandard(RawFile::Standard::Input)) ||
               (output && file.IsStandard(RawFile::Standard::Output));
    }
};

// A standard stream the program was started without (`>&-`) is opened on
// the null device, so that no file opened later takes its place: messages
// would go into that file, and standard output would be that file. Tells
// which of standard input and output were missing.
ClosedStreams FillClosedStandardStreams();
