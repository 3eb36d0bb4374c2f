/*
 * Wraps a POSIX file descriptor in RawFile so that named files, the standard streams or an unnamed
 * temporary file can be opened, then read, written, measured, truncated and closed. A failing call
 * stores errno in error_, which ErrorText turns into text. File status is fetched with fstat at
 * most once per open descriptor by LearnStatus and cached in statusKnown_, kind_, identity_ and
 * sizeWhenLearnt_. Close clears that cache, so the next open learns the status afresh. Blocking
 * calls retry after EINTR, but StopRequested can end the retries.
 */
#include "files/raw_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "files/posix/file_naming.h"
#include "files/posix/identity_of_status.h"

namespace {

// handle_ holds the descriptor as an intptr_t; this narrows it back to int for the system calls.
int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

RawFile::~RawFile() { Close(); }

bool RawFile::Open(const std::string& path, Mode mode) {
    // Closing first releases any earlier descriptor and its cached status, so a reused RawFile
    // never keeps two open.
    Close();
    error_ = 0;
    const bool writes = mode == Mode::Write || mode == Mode::WriteWithoutWaiting;
    int flags = writes ? (O_WRONLY | O_CREAT) : O_RDONLY;
    // A FIFO opens at once then, without a writer (refused below), or fails
    // without a reader.
    const bool atOnce = mode == Mode::ReadDiskFile || mode == Mode::WriteWithoutWaiting;
    if (atOnce) flags |= O_NONBLOCK;
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR && !StopRequested());
    if (fd < 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    // A folder opens for reading here, but holds no text: it fails now, as
    // it does on Windows, rather than at the first read.
    handle_ = fd;
    if (!writes && IsFolder()) {
        Close();
        error_ = EISDIR;
        return false;
    }
    // ReadDiskFile accepts only regular files, so a pipe path fails with EINVAL. Setting all
    // status flags to 0 drops O_NONBLOCK, so later reads block normally.
    if (mode == Mode::ReadDiskFile && (!IsDiskFile() || ::fcntl(fd, F_SETFL, 0) != 0)) {
        Close();
        error_ = EINVAL;
        return false;
    }
    // Written as any other file from here on.
    if (mode == Mode::WriteWithoutWaiting && ::fcntl(fd, F_SETFL, 0) != 0) {
        // errno is saved before Close, because close could overwrite it.
        error_ = static_cast<unsigned long>(errno);
        Close();
        return false;
    }
    return true;
}

bool RawFile::OpenStandard(Standard which) {
    Close();
    error_ = 0;
    // The stream is duplicated rather than used directly, so closing this RawFile leaves the
    // process's own stdin or stdout open.
    int fd = ::fcntl(which == Standard::Input ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    handle_ = fd;
    // A folder given as the input fails as one named does.
    if (which == Standard::Input && IsFolder()) {
        Close();
        error_ = EISDIR;
        return false;
    }
    return true;
}

bool RawFile::OpenTemporary() {
    Close();
    error_ = 0;
    const char* named = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and non-empty; otherwise the folder is /tmp.
    const std::string folder = named != nullptr && *named != '\0' ? named : "/tmp";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = folderFd >= 0 ? OpenUnnamedFile(folderFd, 0600, true) : -1;
    // The folder descriptor is closed whether or not OpenUnnamedFile succeeded.
    if (folderFd >= 0) ::close(folderFd);
    if (fd < 0) {
        // Named for as long as it takes to remove the name again.
        std::string path = folder + "/.lumetta-convert-XXXXXX";
        // mkstemp rewrites the six Xs in place, which is why the string's buffer is passed.
        // Unlinking at once means the file disappears when it is closed.
        fd = ::mkstemp(path.data());
        if (fd >= 0) {
            ::unlink(path.c_str());
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (fd < 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    handle_ = fd;
    return true;
}

bool RawFile::PutAsStandardInput() {
    // STDIN_FILENO now refers to this file as well, and handle_ stays open in this object.
    if (::dup2(Fd(handle_), STDIN_FILENO) >= 0) return true;
    error_ = static_cast<unsigned long>(errno);
    return false;
}

bool RawFile::Rewind() {
    // Pipes and devices cannot be rewound; they return false without setting error_.
    if (!IsDiskFile()) return false;
    if (::lseek(Fd(handle_), 0, SEEK_SET) == 0) return true;
    error_ = static_cast<unsigned long>(errno);
    return false;
}

std::int64_t RawFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        if (StopRequested()) {
            error_ = EINTR;
            return -1;
        }
        // A return of 0 means end of file. A short count is passed on as it is, unlike Write,
        // which loops.
        ssize_t n = ::read(Fd(handle_), buffer, size);
        if (n >= 0) return n;
        if (errno != EINTR) {
            error_ = static_cast<unsigned long>(errno);
            return -1;
        }
    }
}

bool RawFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        if (StopRequested()) {
            error_ = EINTR;
            return false;
        }
        // write may accept fewer bytes than asked. With size 10 and n 4, the next pass writes the
        // remaining 6.
        ssize_t n = ::write(Fd(handle_), data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = static_cast<unsigned long>(errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t RawFile::SizeFromStatus() const {
    LearnStatus();
    // -1 means unknown: either the status could not be read or the file is not regular.
    return statusKnown_ && kind_ == Kind::Regular ? sizeWhenLearnt_ : -1;
}

// A regular file's size is the one its status gave; only a device (a disk
// read as a whole, say) is measured by seeking to its end.
std::int64_t RawFile::SizeFromHere() {
    LearnStatus();
    if (kind_ == Kind::Regular) {
        off_t here = ::lseek(Fd(handle_), 0, SEEK_CUR);
        // The result is the cached size minus the offset, floored at 0. Size 100 at offset 30
        // gives 70; offset 120 gives 0. Growth after the status was learnt is not seen.
        return here < 0 ? -1 : (sizeWhenLearnt_ > here ? sizeWhenLearnt_ - here : 0);
    }
    off_t here = ::lseek(Fd(handle_), 0, SEEK_CUR);
    if (here < 0) return -1;
    off_t end = ::lseek(Fd(handle_), 0, SEEK_END);
    if (end < 0) return -1;
    // The offset is restored so that measuring does not move the read position.
    if (::lseek(Fd(handle_), here, SEEK_SET) < 0) return -1;
    return end - here;
}

bool RawFile::TruncateToEmpty() {
    // Pipes and terminals have nothing to truncate, so they count as success.
    if (!IsDiskFile()) return true;
    int result;
    do {
        result = ::ftruncate(Fd(handle_), 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    return true;
}

bool RawFile::Close() {
    if (!IsOpen()) return true;
    int fd = Fd(handle_);
    // handle_ is reset before close, so the object counts as closed even if close fails.
    handle_ = kClosed;
    statusKnown_ = false;
    // After EINTR the descriptor is gone on Linux; retrying could close another.
    if (::close(fd) == 0 || errno == EINTR) return true;
    error_ = static_cast<unsigned long>(errno);
    return false;
}

void RawFile::LearnStatus() const {
    if (statusKnown_ || !IsOpen()) return;
    struct stat status;
    // A failed fstat leaves statusKnown_ false, and the next call tries again.
    if (::fstat(Fd(handle_), &status) != 0) return;
    statusKnown_ = true;
    kind_ = S_ISREG(status.st_mode) ? Kind::Regular : S_ISDIR(status.st_mode) ? Kind::Folder : Kind::Other;
    identity_ = IdentityOfStatus(status);
    sizeWhenLearnt_ = static_cast<std::int64_t>(status.st_size);
}

bool RawFile::IsFolder() const {
    LearnStatus();
    return statusKnown_ && kind_ == Kind::Folder;
}

FileIdentity RawFile::Identity() const {
    LearnStatus();
    return statusKnown_ ? identity_ : FileIdentity{};
}

bool RawFile::IsDiskFile() const {
    LearnStatus();
    return statusKnown_ && kind_ == Kind::Regular;
}

// An error_ of 0 means no error and yields empty text.
std::string RawFile::ErrorText() const { return error_ == 0 ? std::string() : SystemErrorText(error_); }

std::string SystemErrorText(unsigned long error) { return std::strerror(static_cast<int>(error)); }

FileIdentity IdentityOfPath(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return {};
    return IdentityOfStatus(status);
}

bool RemoveFileIfStill(const std::string& path, const FileIdentity& identity) {
    // The unlink happens only when the path still has the given identity, so a file replaced in
    // the meantime is left alone.
    return IdentityOfPath(path).IsSameAs(identity) && ::unlink(path.c_str()) == 0;
}

const char* FolderSeparators() { return "/"; }
