#include "files/output_part.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_name_start.h"
#include "files/posix/follow_links.h"
#include "files/posix/identity_of_status.h"

namespace {

// The folder part of a path with its last "/", "" when it has none.
std::string FolderPart(const std::string& path) { return path.substr(0, FileNameStart(path, "/")); }

std::string NamePart(const std::string& path) { return path.substr(FileNameStart(path, "/")); }

// Takes the lock that tells a file is being written, without waiting; false
// when another holds it.
bool TakeLock(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// A descriptor of the file that `name` names in `folder`, opened only to
// lock it: for reading where that is allowed, else for writing; never a
// link or a FIFO followed. -1 when it cannot be opened.
int OpenToLock(int folder, const char* name) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES) fd = ::openat(folder, name, O_WRONLY | kFlags);
    return fd;
}

// Whether `name` in `folder` names `file`, never following a link.
bool StillNames(int folder, const char* name, const FileIdentity& file) {
    struct stat named;
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && IdentityOfStatus(named).IsSameAs(file);
}

// Removes the regular file that `name` names in `folder` if no run holds
// its lock (and, given `expected`, if it is that file), and says whether it
// did. A run that has just made a file and not yet locked it finds it gone
// once it has the lock, and makes another: so only files no run writes are
// removed, even where a name or a file number has been used again.
bool RemoveUnlocked(int folder, const char* name, const FileIdentity* expected = nullptr) {
    // Nothing but a regular file is opened, not even to look.
    struct stat status;
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) return false;
    int fd = OpenToLock(folder, name);
    if (fd < 0) return false;
    const bool removed = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                         (!expected || IdentityOfStatus(status).IsSameAs(*expected)) && TakeLock(fd) &&
                         StillNames(folder, name, IdentityOfStatus(status)) && ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

}  // namespace

LeftoverParts::Listing& LeftoverParts::Listed(std::intptr_t folder, const std::string&) {
    struct stat status;
    FileIdentity identity;
    if (::fstat(static_cast<int>(folder), &status) == 0) identity = IdentityOfStatus(status);
    auto [place, isNew] = folders_.try_emplace({identity.volume, identity.index});
    if (!isNew && identity.known) return place->second;
    Listing& listing = place->second;
    // A folder that may not be listed has nothing to clear, as far as can
    // be known.
    int readable = ::openat(static_cast<int>(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = readable >= 0 ? ::fdopendir(readable) : nullptr;
    if (entries == nullptr) {
        if (readable >= 0) ::close(readable);
        return listing;
    }
    while (const dirent* entry = ::readdir(entries)) {
        std::string stem = StemOfHiddenPart(entry->d_name);
        if (!stem.empty()) listing.emplace(std::move(stem), entry->d_name);
    }
    ::closedir(entries);
    return listing;
}

void LeftoverParts::Clear(std::intptr_t folder, const std::string& folderPath, const std::string& name) {
    Listing& listing = Listed(folder, folderPath);
    auto [from, to] = listing.equal_range(HiddenPartStem(name));
    for (auto it = from; it != to; ++it)
        if (RemoveUnlocked(static_cast<int>(folder), it->second.c_str())) removed_.push_back(folderPath + it->second);
    listing.erase(from, to);
}

bool OutputPart::Open(const std::string& path, const OutputOpener& openDirectly, LeftoverParts& leftovers) {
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
    leftovers.Clear(folderFd, folder, name);
    int fd = -1, lock = -1;
    std::string hidden;
    struct stat made;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        hidden = HiddenPartName(name, HiddenPartRandom());
        fd = ::openat(folderFd, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST && errno != EINTR) break;
            continue;
        }
        // Another run that clears leftovers may have taken the file in the
        // moment before it was locked: then it is theirs to remove, and the
        // name, looked at once locked, no longer names it. Where the file
        // system keeps no locks, the file goes unlocked, and no run clears
        // it either.
        const bool locked = TakeLock(fd);
        const bool taken = !locked && errno == EWOULDBLOCK;
        if (taken || ::fstat(fd, &made) != 0 || !StillNames(folderFd, hidden.c_str(), IdentityOfStatus(made))) {
            ::close(fd);
            fd = -1;
            errno = EEXIST;
            continue;
        }
        // The lock belongs to the open file, which this second descriptor
        // keeps open once the written one is closed.
        if (locked) lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
    if (fd < 0) {
        const int why = errno;
        ::close(folderFd);
        // A folder that takes no new file: an existing file is written as
        // it is, as long as the user may write to it.
        if (exists && (why == EACCES || why == EPERM)) return OpenDirectly(path, openDirectly);
        error_ = static_cast<unsigned long>(why);
        return false;
    }
    folder_ = folderFd;
    hiddenName_ = hidden;
    lock_ = lock;
    hidden_ = IdentityOfStatus(made);
    file_.Adopt(fd);
    if (!exists) return true;  // what the umask left
    // A replaced file keeps its owner and group, given to the new one before
    // its permission bits (a change of owner drops the set-user and
    // set-group bits). Where the run may not give them (another user's
    // file, unless run as root), the file is written as it is, so that it
    // never changes hands, nor carries those bits for a new owner.
    const bool ownerChanged = made.st_uid != status.st_uid || made.st_gid != status.st_gid;
    if (ownerChanged) {
        const uid_t owner = made.st_uid != status.st_uid ? status.st_uid : static_cast<uid_t>(-1);
        const gid_t group = made.st_gid != status.st_gid ? status.st_gid : static_cast<gid_t>(-1);
        if (::fchown(fd, owner, group) != 0) {
            Discard();
            return OpenDirectly(path, openDirectly);
        }
    }
    // Bits the new file has already need no change; a change of owner may
    // have dropped some since its status was taken.
    if ((ownerChanged || (made.st_mode & 07777) != (status.st_mode & 07777)) &&
        ::fchmod(fd, status.st_mode & 07777) != 0) {
        error_ = static_cast<unsigned long>(errno);
        Discard();
        return false;
    }
    return true;
}

FileIdentity OutputPart::TargetNow() {
    struct stat status;
    int folder = static_cast<int>(folder_);
    targetIsFolder_ = false;
    if (direct_ || ::fstatat(folder, NamePart(target_).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
    targetIsFolder_ = S_ISDIR(status.st_mode);
    return IdentityOfStatus(status);
}

PlacementLock::PlacementLock(const OutputPart& first) {
    if (first.folder_ < 0) return;
    int fd = ::openat(static_cast<int>(first.folder_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Another run holds it only for its two renames.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (TakeLock(fd)) {
            handle_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK) break;
        ::usleep(1000);
    }
    ::close(fd);
}

PlacementLock::~PlacementLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool OutputPart::CanPutInPlace() {
    if (direct_) return true;
    if (!StillNames(static_cast<int>(folder_), hiddenName_.c_str(), hidden_)) {
        error_ = ENOENT;
        return false;
    }
    if (targetIsFolder_) {
        error_ = EISDIR;
        return false;
    }
    return true;
}

bool OutputPart::PutInPlace() {
    if (direct_) return true;
    int folder = static_cast<int>(folder_);
    if (::renameat(folder, hiddenName_.c_str(), folder, NamePart(target_).c_str()) != 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    hiddenName_.clear();
    Discard();
    return true;
}

bool OutputPart::PutInPlaceUndoably() {
    if (direct_) return true;
    int folder = static_cast<int>(folder_);
    const std::string name = NamePart(target_);
    if (::renameat2(folder, hiddenName_.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0) {
        undo_ = Undo::SwapBack;
        // What was replaced: another run may have put its file there since
        // this one opened.
        struct stat status;
        replaces_ = ::fstatat(folder, hiddenName_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
                        ? IdentityOfStatus(status)
                        : FileIdentity{};
        return true;
    }
    if (errno == ENOENT && ::renameat2(folder, hiddenName_.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
        undo_ = Undo::TakeAway;
        return true;
    }
    // A file system that cannot exchange names, or a failure that the
    // rename reports again.
    return PutInPlace();
}

void OutputPart::Settle(bool undo) {
    int folder = static_cast<int>(folder_);
    const std::string name = NamePart(target_);
    // Each step only while the names still hold what this run left there.
    if (undo_ == Undo::SwapBack) {
        if (undo && StillNames(folder, name.c_str(), hidden_)) {
            ::renameat2(folder, hiddenName_.c_str(), folder, name.c_str(), RENAME_EXCHANGE);
        } else if (!undo) {
            // The replaced file, now under the hidden name: another run may
            // have cleared it since and made a file of its own there.
            RemoveUnlocked(folder, hiddenName_.c_str(), &replaces_);
            hiddenName_.clear();
        }
    } else if (undo_ == Undo::TakeAway) {
        if (undo && StillNames(folder, name.c_str(), hidden_))
            ::renameat2(folder, name.c_str(), folder, hiddenName_.c_str(), RENAME_NOREPLACE);
        if (!undo) hiddenName_.clear();
    }
    undo_ = Undo::Nothing;
    Discard();
}

void OutputPart::Discard() {
    Close();
    if (!hiddenName_.empty()) {
        int folder = static_cast<int>(folder_);
        if (StillNames(folder, hiddenName_.c_str(), hidden_)) ::unlinkat(folder, hiddenName_.c_str(), 0);
        hiddenName_.clear();
    }
    hidden_ = {};
    if (lock_ >= 0) ::close(static_cast<int>(lock_));
    lock_ = -1;
    if (folder_ >= 0) ::close(static_cast<int>(folder_));
    folder_ = -1;
}
