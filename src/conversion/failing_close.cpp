#include "failing_close.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

namespace {

bool armed = false;
dev_t armedDevice;
ino_t armedInode;
int failureCount = 0;

using CloseFunction = int (*)(int);

CloseFunction LibraryClose() {
    static CloseFunction next = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    return next;
}

}  // namespace

// The descriptor is released either way; only the answer is a failure.
extern "C" int close(int fd) {
    struct stat file;
    bool fail = armed && fstat(fd, &file) == 0 && file.st_dev == armedDevice &&
                file.st_ino == armedInode;
    int result = LibraryClose()(fd);
    if (!fail) return result;
    ++failureCount;
    errno = EIO;
    return -1;
}

FailingClose::FailingClose(const std::string& path) {
    struct stat file;
    if (stat(path.c_str(), &file) != 0) throw std::runtime_error("no file to arm: " + path);
    armedDevice = file.st_dev;
    armedInode = file.st_ino;
    failureCount = 0;
    armed = true;
}

FailingClose::~FailingClose() { armed = false; }

int FailingClose::failures() const { return failureCount; }
