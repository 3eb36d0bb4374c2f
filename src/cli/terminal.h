// The terminal the program's messages go to.
#pragma once

#include <cstdio>

bool IsTerminal(std::FILE* stream);

// The width of the terminal `stream` is open on: as the terminal reports it,
// else the COLUMNS variable, else 80.
int TerminalColumns(std::FILE* stream);

// The width reported by the terminal itself; 0 when it reports none.
int ReportedTerminalColumns(std::FILE* stream);

// Whether text to the terminal is taken as UTF-8: by the locale the
// environment names (LC_ALL, else LC_CTYPE, else LANG) on POSIX systems, by
// the console's output code page on Windows.
bool TerminalTakesUtf8();
