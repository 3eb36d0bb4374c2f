#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "standard_streams.h"

namespace {

// True when `fd` was closed and now stands for the null device.
bool FillIfClosed(int fd, int flags) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
    int opened = open("/dev/null", flags);
    if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
    }
    return true;
}

}  // namespace

ClosedStreams FillClosedStandardStreams() {
    // In order: the lowest free descriptor is the one open() hands out.
    ClosedStreams closed;
    closed.input = FillIfClosed(0, O_RDONLY);
    closed.output = FillIfClosed(1, O_WRONLY);
    FillIfClosed(2, O_WRONLY);
    return closed;
}
