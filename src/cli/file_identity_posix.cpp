#include <sys/stat.h>

#include "file_identity.h"

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::string NameAsCompared(const std::string& name) { return name; }

namespace {
bool IsSized(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode); }
}  // namespace

bool HasKnownSize(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && IsSized(status);
}

bool StandardInputHasKnownSize() {
    struct stat status;
    return ::fstat(0, &status) == 0 && IsSized(status);
}
