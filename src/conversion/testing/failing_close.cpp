#include "testing/failing_close.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "files/output_part.h"

namespace {

bool armed = false;
bool armedFileExists = false;
dev_t armedDevice;
ino_t armedInode;
std::string hiddenPrefix;  // the start of the full path of a hidden file for it
int failureCount = 0;
std::set<std::pair<dev_t, ino_t>> failedFiles;

// Whether `fd` is a hidden file of the armed one, by the path the system
// keeps for it.
bool IsHiddenPart(int fd) {
    char path[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), path, sizeof path);
    return length > 0 && std::string(path, static_cast<std::size_t>(length)).rfind(hiddenPrefix, 0) == 0;
}

using CloseFunction = int (*)(int);

CloseFunction LibraryClose() {
    static CloseFunction next = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    return next;
}

}  // namespace

// The descriptor is released either way; only the answer is a failure. Only
// a descriptor that writes fails, as only written data can be lost at a
// close, and only the first close of each file, as a file server tells a
// lost write once: a run also holds each hidden file through a second
// descriptor, which keeps its lock once the written one is closed.
extern "C" int close(int fd) {
    struct stat file;
    bool fail = armed && (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY && fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
                ((armedFileExists && file.st_dev == armedDevice && file.st_ino == armedInode) || IsHiddenPart(fd)) &&
                failedFiles.emplace(file.st_dev, file.st_ino).second;
    int result = LibraryClose()(fd);
    if (!fail) return result;
    ++failureCount;
    errno = EIO;
    return -1;
}

FailingClose::FailingClose(const std::string& path) {
    struct stat file;
    armedFileExists = stat(path.c_str(), &file) == 0;
    armedDevice = file.st_dev;
    armedInode = file.st_ino;
    // The folder as the system names it, links resolved, and the start of
    // the hidden name.
    std::size_t slash = path.rfind('/');
    char* folder = realpath(slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str(), nullptr);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    hiddenPrefix = std::string(folder != nullptr ? folder : "") + "/." + name + kHiddenPartMark;
    free(folder);
    failureCount = 0;
    failedFiles.clear();
    armed = true;
}

FailingClose::~FailingClose() { armed = false; }

int FailingClose::failures() const { return failureCount; }
