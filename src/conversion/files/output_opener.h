// How an output part that is written directly is opened (output_part.h).
#pragma once

#include <functional>
#include <string>

class RawFile;

// Opens an output part that is written directly by its path for writing,
// without truncating it.
using OutputOpener = std::function<bool(const std::string& path, RawFile& file)>;
