// The one rule for where a path's own file name begins, shared by the name
// of the second part, the default output name, the collision check and the
// output parts' folder and name.
#pragma once

#include <cstddef>
#include <string_view>

// Where the file's own name (the last path component) starts in `path`:
// right after its last folder separator, 0 when it has none.
inline std::size_t FileNameStart(std::string_view path, const char* folderSeparators) {
    const std::size_t last = path.find_last_of(folderSeparators);
    return last == std::string_view::npos ? 0 : last + 1;
}
