// The name the command line's messages begin with ("lumetta-convert: ...").
#pragma once

inline constexpr const char* kProgram = "lumetta-convert";
