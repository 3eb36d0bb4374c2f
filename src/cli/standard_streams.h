// The process's standard input, output and error as it was started with.
#pragma once

struct ClosedStreams {
    bool input = false;
    bool output = false;
};

// A standard stream the program was started without (`>&-`) is opened on
// the null device, so that no file opened later takes its place: messages
// would go into that file, and standard output would be that file. Tells
// which of standard input and output were missing.
ClosedStreams FillClosedStandardStreams();
