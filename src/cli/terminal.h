// The terminal the program's messages go to.
#pragma once

#include <cstdio>

bool IsTerminal(std::FILE* stream);

// The width of the terminal `stream` is open on: as the terminal reports it,
// else the COLUMNS variable, else 80.
int TerminalColumns(std::FILE* stream);

// The width reported by the terminal itself; 0 when it reports none.
int ReportedTerminalColumns(std::FILE* stream);
