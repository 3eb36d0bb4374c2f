#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "file_system.h"
#include "identity_of_status.h"

namespace {
bool IsSized(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode); }
}  // namespace

FileIdentity IdentityOfFolder(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
    return IdentityOfStatus(status);
}

std::string DanglingLinkTarget(const std::string& path) {
    std::string at = path;
    // As many links as the system follows itself before it gives up (ELOOP).
    for (int links = 0; links < 40; ++links) {
        struct stat status;
        char target[PATH_MAX];
        if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        ssize_t size = ::readlink(at.c_str(), target, sizeof target);
        if (size <= 0 || static_cast<std::size_t>(size) == sizeof target) break;
        std::string next(target, static_cast<std::size_t>(size));
        std::size_t slash = at.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next.insert(0, at, 0, slash + 1);
        at = std::move(next);
    }
    return at;
}

std::string NameAsCompared(const std::string& name) { return name; }

bool NamesOtherThanARegularFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool HasKnownSize(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && IsSized(status);
}

bool StandardInputHasKnownSize() {
    struct stat status;
    return ::fstat(0, &status) == 0 && IsSized(status);
}
