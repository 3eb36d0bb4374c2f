#include <sys/stat.h>

#include <cerrno>

#include "file_system.h"
#include "files/posix/follow_links.h"
#include "files/posix/identity_of_status.h"

namespace {
bool IsSized(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode); }
}  // namespace

FileIdentity IdentityOfFolder(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
    return IdentityOfStatus(status);
}

std::string MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? std::string() : SystemErrorText(static_cast<unsigned long>(errno));
}

// The links followed one by one: a name that is no link is looked at once.
FileIdentity IdentityOrDanglingTarget(std::string& path) {
    std::string at = path;
    struct stat status;
    if (FollowLinks(at, status) == 1) return IdentityOfStatus(status);
    path = at;
    return {};
}

std::string NameAsCompared(const std::string& name) { return name; }

bool IsUnmatchedPattern(const std::string&) { return false; }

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
