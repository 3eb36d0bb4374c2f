// File names as messages print them.
#pragma once

#include <string>

// The name as it is, unless it holds a control character (a newline, an
// escape): then the whole name is quoted the way a shell reads it back, in
// single quotes with each control character as $'\n' or $'\033', as the
// GNU tools quote names. Bytes from 0x80 on are taken as printable text.
std::string QuoteName(const std::string& name);
