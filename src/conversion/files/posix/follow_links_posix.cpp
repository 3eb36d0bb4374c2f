#include "files/posix/follow_links.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

#include "file_name_start.h"

namespace {

// Links followed before the name counts as a loop, as the system's own.
constexpr int kMostLinks = 40;

}  // namespace

int FollowLinks(std::string& path, struct stat& status) {
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : -1;
        if (!S_ISLNK(status.st_mode)) return 1;
        if (links == kMostLinks) {
            errno = ELOOP;
            return -1;
        }
        char to[PATH_MAX];
        ssize_t length = ::readlink(path.c_str(), to, sizeof to);
        if (length <= 0) return -1;
        if (length == static_cast<ssize_t>(sizeof to)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        std::string target(to, static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : path.substr(0, FileNameStart(path, "/")) + target;
    }
}
