// The page's way into the command line: the worker mounts the chosen files
// and a folder for the outputs, then calls this with the arguments the
// form gave, exactly as a shell would call lumetta-convert.
#include <emscripten.h>

#include <cstdio>

#include "command_line_main.h"

extern "C" EMSCRIPTEN_KEEPALIVE int lumetta_run(int argc, char** argv) {
    const int status = CommandLineMain(argc, argv);
    // What the program wrote reaches the page before the run is reported.
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
