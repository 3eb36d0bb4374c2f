// Which file a path names, however it is spelled.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

struct FileIdentity {
    std::uint64_t device = 0;  // the volume
    std::uint64_t file = 0;    // the file on it
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the existing file or folder `path` names (links
// followed); none when there is no such file.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A file name as the system compares names within one folder: unchanged
// where names are case-sensitive, case-folded where they are not.
std::string NameAsCompared(const std::string& name);

// Whether the file `path` names has a size known before it is read (a file
// on a disk, not a pipe or a terminal); the same for standard input.
bool HasKnownSize(const std::string& path);
bool StandardInputHasKnownSize();
