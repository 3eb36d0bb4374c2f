#include "output_part.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_name_start.h"
#include "follow_links.h"
#include "identity_of_status.h"

namespace {

// The folder part of a path with its last "/", "" when it has none.
std::string FolderPart(const std::string& path) { return path.substr(0, FileNameStart(path, "/")); }

std::string NamePart(const std::string& path) { return path.substr(FileNameStart(path, "/")); }

}  // namespace

bool OutputPart::Open(const std::string& path, const OutputOpener& openDirectly) {
    StartOver(path);
    struct stat status;
    int exists = FollowLinks(target_, status);
    if (exists < 0 || (exists == 0 && NamePart(target_).empty())) {
        error_ = exists < 0 ? static_cast<unsigned long>(errno) : ENOENT;
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) return OpenDirectly(path, openDirectly);
    // Refused as an open for writing would refuse it, although a rename
    // could replace it.
    if (exists && ::access(target_.c_str(), W_OK) != 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    if (exists) replaces_ = IdentityOfStatus(status);

    // The folder is held open, so that the hidden file is renamed or
    // removed in the folder it was made in, even if that folder is moved.
    // Only a path to it is needed, not leave to list it.
#ifdef O_PATH
    constexpr int kFolderAccess = O_PATH;
#else
    constexpr int kFolderAccess = O_RDONLY;
#endif
    std::string folder = FolderPart(target_);
    int folderFd = ::open(folder.empty() ? "." : folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    // In a folder with the sticky bit (/tmp, say) only the owner may
    // replace a file: another user's is written as it is.
    if (exists && status.st_uid != ::geteuid() && ::geteuid() != 0) {
        struct stat folderStatus;
        if (::fstat(folderFd, &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) &&
            folderStatus.st_uid != ::geteuid()) {
            ::close(folderFd);
            return OpenDirectly(path, openDirectly);
        }
    }
    const std::string name = NamePart(target_);
    int fd = -1;
    std::string hidden;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        hidden = HiddenPartName(name, HiddenPartRandom());
        fd = ::openat(folderFd, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        int made = errno;
        ::close(folderFd);
        // A folder that takes no new file: an existing file is written as
        // it is, as long as the user may write to it.
        if (exists && (made == EACCES || made == EPERM)) return OpenDirectly(path, openDirectly);
        error_ = static_cast<unsigned long>(made);
        return false;
    }
    folder_ = folderFd;
    hiddenName_ = hidden;
    file_.Adopt(fd);
    // A replaced file's permission bits; a new one has what the umask left.
    if (exists && ::fchmod(fd, status.st_mode & 07777) != 0) {
        error_ = static_cast<unsigned long>(errno);
        Discard();
        return false;
    }
    return true;
}

FileIdentity OutputPart::TargetNow() const {
    struct stat status;
    int folder = static_cast<int>(folder_);
    if (direct_ || ::fstatat(folder, NamePart(target_).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return IdentityOfStatus(status);
}

bool OutputPart::PutInPlace() {
    if (direct_) return true;
    int folder = static_cast<int>(folder_);
    if (::renameat(folder, hiddenName_.c_str(), folder, NamePart(target_).c_str()) != 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    hiddenName_.clear();
    ::close(folder);
    folder_ = -1;
    return true;
}

void OutputPart::Discard() {
    Close();
    if (!hiddenName_.empty()) {
        struct stat status;
        int folder = static_cast<int>(folder_);
        if (::fstatat(folder, hiddenName_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            IdentityOfStatus(status).IsSameAs(hidden_))
            ::unlinkat(folder, hiddenName_.c_str(), 0);
        hiddenName_.clear();
    }
    hidden_ = {};
    if (folder_ >= 0) ::close(static_cast<int>(folder_));
    folder_ = -1;
}
