// The built lumetta-convert run through the shell by the command-line tests,
// with its standard error captured: not a terminal, so no bar, and its
// standard input empty unless the arguments redirect it.
// LUMETTA_CONVERT_PATH is the program (under qemu: the emulator and it).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct Finished {
    int status;
    std::string err;
};

inline Finished RunConverter(const std::string& arguments) {
    std::string command = std::string(LUMETTA_CONVERT_PATH) + " 2>&1 >/dev/null </dev/null " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    std::string err;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) err.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}
