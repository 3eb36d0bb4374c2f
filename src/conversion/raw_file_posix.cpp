#include "raw_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int Fd(std::intptr_t handle) { return static_cast<int>(handle); }
}  // namespace

RawFile::~RawFile() { Close(); }

bool RawFile::Open(const std::string& path, Mode mode) {
    Close();
    int flags = mode == Mode::Read ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC);
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    handle_ = fd;
    written_ = writtenBack_ = 0;
    return true;
}

std::int64_t RawFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(Fd(handle_), buffer, size);
        if (n >= 0) return n;
        if (errno != EINTR) return -1;
    }
}

bool RawFile::Write(const char* data, std::size_t size) {
    StartWritingBack(size);
    while (size > 0) {
        ssize_t n = ::write(Fd(handle_), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A file written in long runs has its pages sent on their way to the disk
// every few MiB, so that closing it (which on ext4 waits for the pages of a
// file that replaced its old contents) does not wait for all of them at once.
// Only a start: nothing here waits for the disk, and errors show up as usual.
void RawFile::StartWritingBack(std::size_t adding) {
#if defined(__linux__)
    constexpr std::int64_t kWriteBackRun = 8 << 20;
    if (written_ - writtenBack_ >= kWriteBackRun) {
        ::sync_file_range(Fd(handle_), writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
        writtenBack_ = written_;
    }
#endif
    written_ += static_cast<std::int64_t>(adding);
}

std::int64_t RawFile::SizeFromEnd() {
    off_t end = ::lseek(Fd(handle_), 0, SEEK_END);
    if (end < 0) return -1;
    if (::lseek(Fd(handle_), 0, SEEK_SET) < 0) return -1;
    return end;
}

bool RawFile::Close() {
    if (!IsOpen()) return true;
    int fd = Fd(handle_);
    handle_ = kClosed;
    // After EINTR the descriptor is gone on Linux; retrying could close another.
    return ::close(fd) == 0 || errno == EINTR;
}

bool RawFile::IsSameFileAs(const std::string& path) const {
    struct stat mine, theirs;
    if (!IsOpen() || ::fstat(Fd(handle_), &mine) != 0) return false;
    if (::stat(path.c_str(), &theirs) != 0) return false;
    return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool RawFile::IsDiskFile() const {
    struct stat status;
    return IsOpen() && ::fstat(Fd(handle_), &status) == 0 && S_ISREG(status.st_mode);
}

const char* FolderSeparators() { return "/"; }
