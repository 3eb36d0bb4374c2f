// File names as messages print them.
#pragma once

#include <string>

#include "run_file.h"

// The name as it is, unless it holds a byte a terminal would not show as
// text: a C0 control character (a newline, an escape), DEL, a C1 control
// character (U+0080 to U+009F) or a byte that is not part of valid UTF-8.
// Then the whole name is quoted the way a shell reads it back, in single
// quotes with each such byte as $'\n' or $'\233', as
// `ls --quoting-style=shell-escape` quotes names in a UTF-8 locale. The
// empty name is ''.
std::string QuoteName(const std::string& name);

// How messages name a run's file: a standard stream in words, a path
// quoted as above.
std::string ShownName(const RunFile& file);
