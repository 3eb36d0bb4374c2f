// The standard input, whatever it is (a pipe, a terminal, a redirected
// file), copied to its end into a temporary file, which then stands as the
// standard input at its start: a call that reads its INPUT through before
// it writes anything (unicode_inputs.h) reads it there as it reads a named
// INPUT, and the run reads it there again. The copy is written block by
// block, so the memory it takes stays small whatever the input's size.
#pragma once

#include <string>

// False when the standard input cannot be read or copied; `reason` then
// holds the system's reason, for the standard input as the run would name
// a read error.
bool CopyStandardInput(std::string& reason);
