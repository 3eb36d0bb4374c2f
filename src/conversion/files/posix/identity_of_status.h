// Who a file is, from the status the system gave for it: its device and
// file number. For the POSIX sources only.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "files/raw_file.h"

inline FileIdentity IdentityOfStatus(const struct stat& status) {
    return {true, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}
