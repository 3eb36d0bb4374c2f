#include "files/posix/file_naming.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Only Linux has these calls; other systems (and emulations of Linux that
// declare the flags but lack the calls) take the fallbacks.
#if defined(__linux__) && defined(O_TMPFILE)
#define LUMETTA_HAS_UNNAMED_FILES 1
#endif
#if defined(__linux__) && defined(RENAME_NOREPLACE) && defined(RENAME_EXCHANGE)
#define LUMETTA_HAS_RENAMEAT2 1
#endif

namespace {

// The errors by which a system or a file system says that it does not have
// a call or a flag, as against a failure of the call itself.
bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

int OpenUnnamedFile(int folder, mode_t mode, bool read) {
#ifdef LUMETTA_HAS_UNNAMED_FILES
    int fd;
    do {
        fd = ::openat(folder, ".", O_TMPFILE | (read ? O_RDWR : O_WRONLY) | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
#else
    (void)folder;
    (void)mode;
    (void)read;
    errno = ENOTSUP;
    return -1;
#endif
}

bool LinkOpenFile(int fd, int folder, const char* name) {
#ifdef LUMETTA_HAS_UNNAMED_FILES
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, link.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    // No /proc mounted: the file itself, which needs a privilege.
    const int why = errno;
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return true;
    if (errno == ENOENT || errno == EPERM) errno = why;
    return false;
#else
    (void)fd;
    (void)folder;
    (void)name;
    errno = ENOTSUP;
    return false;
#endif
}

bool RenameWithoutReplacing(int folder, const char* from, const char* to) {
#ifdef LUMETTA_HAS_RENAMEAT2
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
    if (!Unsupported(errno)) return false;
#endif
    if (::linkat(folder, from, folder, to, 0) == 0) {
        ::unlinkat(folder, from, 0);
        return true;
    }
    if (errno == EEXIST || !(Unsupported(errno) || errno == EPERM || errno == EMLINK)) return false;
    struct stat taken;
    if (::fstatat(folder, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, from, folder, to) == 0;
}

bool ExchangeNames(int folder, const char* first, const char* second) {
#ifdef LUMETTA_HAS_RENAMEAT2
    return ::renameat2(folder, first, folder, second, RENAME_EXCHANGE) == 0;
#else
    (void)folder;
    (void)first;
    (void)second;
    errno = ENOSYS;
    return false;
#endif
}
