#include "testing/failing_close.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/output_part.h"

namespace {

bool armed = false;
bool armedFileExists = false;
dev_t armedDevice;
ino_t armedInode;
std::string hiddenPrefix;  // the start of the full path of a hidden file for it
std::string unnamedPrefix;  // the start of the path of an unnamed file in its folder
int armedUnnamed = 1;         // which unnamed file to be closed fails
std::vector<std::pair<dev_t, ino_t>> unnamedSeen;  // in the order of their first close
int failureCount = 0;
std::set<std::pair<dev_t, ino_t>> failedFiles;

// Whether `fd` is a hidden file of the armed one, or a file without a name
// in its folder, by the path the system keeps for it ("FOLDER/#NUMBER
// (deleted)" for the latter).
bool IsHiddenOrUnnamed(int fd) {
    char path[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), path, sizeof path);
    if (length <= 0) return false;
    const std::string named(path, static_cast<std::size_t>(length)), unnamed = " (deleted)";
    return named.rfind(hiddenPrefix, 0) == 0 ||
           (named.rfind(unnamedPrefix, 0) == 0 && named.size() > unnamed.size() &&
            named.compare(named.size() - unnamed.size(), unnamed.size(), unnamed) == 0);
}

// Whether `fd`, of `file`, is a hidden file of the armed one or the armed
// unnamed file.
bool IsHiddenPart(int fd, const struct stat& file) {
    if (!IsHiddenOrUnnamed(fd)) return false;
    if (file.st_nlink > 0) return true;
    const std::pair<dev_t, ino_t> identity(file.st_dev, file.st_ino);
    auto seen = std::find(unnamedSeen.begin(), unnamedSeen.end(), identity);
    if (seen == unnamedSeen.end()) seen = unnamedSeen.insert(seen, identity);
    return seen - unnamedSeen.begin() == armedUnnamed - 1;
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
                ((armedFileExists && file.st_dev == armedDevice && file.st_ino == armedInode) || IsHiddenPart(fd, file)) &&
                failedFiles.emplace(file.st_dev, file.st_ino).second;
    int result = LibraryClose()(fd);
    if (!fail) return result;
    ++failureCount;
    errno = EIO;
    return -1;
}

FailingClose::FailingClose(const std::string& path, int unnamedFile) {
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
    unnamedPrefix = std::string(folder != nullptr ? folder : "") + "/#";
    free(folder);
    failureCount = 0;
    failedFiles.clear();
    armedUnnamed = unnamedFile;
    unnamedSeen.clear();
    armed = true;
}

FailingClose::~FailingClose() { armed = false; }

int FailingClose::failures() const { return failureCount; }
