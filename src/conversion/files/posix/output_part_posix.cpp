#include "files/output_part.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_name_start.h"
#include "files/posix/file_naming.h"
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

// The owner of what `name` names in `folder`; -1 when it names nothing.
uid_t OwnerOf(int folder, const char* name) {
    struct stat status;
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? status.st_uid : static_cast<uid_t>(-1);
}

// Whether a leftover, as its status tells, is a file that one of this
// user's runs made under `name` beside an output that `outputOwner` owns:
// a regular file whose name carries its own mark, owned by the user, or as
// root by the output's owner (to whom a run gives the file it replaces).
bool MadeByARunOfOurs(const char* name, const struct stat& status, uid_t outputOwner) {
    const uid_t self = ::geteuid();
    return S_ISREG(status.st_mode) && IsMarkedHiddenPart(name, IdentityOfStatus(status)) &&
           (status.st_uid == self || (self == 0 && status.st_uid == outputOwner));
}

// Removes the regular file that `name` names in `folder`, only when it is
// the file `expected` and no run holds its lock; says whether it did. A run
// that has just made a file and not yet locked it finds it gone once it has
// the lock, and makes another: so only files no run writes are removed,
// even where a name or a file number has been used again.
bool RemoveUnlocked(int folder, const char* name, const FileIdentity& expected) {
    // Nothing but a regular file is opened, not even to look.
    struct stat status;
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
        !IdentityOfStatus(status).IsSameAs(expected))
        return false;
    int fd = OpenToLock(folder, name);
    if (fd < 0) return false;
    const bool removed = ::fstat(fd, &status) == 0 && IdentityOfStatus(status).IsSameAs(expected) &&
                         TakeLock(fd) && StillNames(folder, name, expected) && ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

// In a folder with the sticky bit (/tmp, say) only the owner may replace a
// file: whether `file` there is another user's (and the folder not this
// user's either), which is then written as it is.
bool OnlyItsOwnerMayReplace(int folder, const struct stat& file) {
    const uid_t self = ::geteuid();
    struct stat folderStatus;
    return file.st_uid != self && self != 0 && ::fstat(folder, &folderStatus) == 0 &&
           (folderStatus.st_mode & S_ISVTX) != 0 && folderStatus.st_uid != self;
}

// Where Linux makes files without a name it also links them by /proc, or
// without it where the process may: an unnamed file is made only where it
// can be named again.
bool UnnamedFilesCanBeNamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
    return can;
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
    const int fd = static_cast<int>(folder);
    Listing& listing = Listed(folder, folderPath);
    auto [from, to] = listing.equal_range(HiddenPartStem(name));
    const uid_t outputOwner = from != to ? OwnerOf(fd, name.c_str()) : static_cast<uid_t>(-1);
    for (auto it = from; it != to; ++it) {
        struct stat status;
        const char* hidden = it->second.c_str();
        if (::fstatat(fd, hidden, &status, AT_SYMLINK_NOFOLLOW) == 0 && MadeByARunOfOurs(hidden, status, outputOwner) &&
            RemoveUnlocked(fd, hidden, IdentityOfStatus(status)))
            removed_.push_back(folderPath + it->second);
    }
    listing.erase(from, to);
}

bool OutputPart::Open(const std::string& path, const OutputOpener& openDirectly, LeftoverParts& leftovers,
                      bool replaceExisting) {
    StartOver(path);
    replaceExisting_ = replaceExisting;
    struct stat status;
    int exists = FollowLinks(target_, status);
    if (exists < 0 || (exists == 0 && NamePart(target_).empty())) {
        error_ = exists < 0 ? static_cast<unsigned long>(errno) : ENOENT;
        return false;
    }
    if (exists && !replaceExisting) return Failed(EEXIST);
    if (exists && !S_ISREG(status.st_mode)) return OpenDirectly(path, openDirectly);
    // Refused as an open for writing would refuse it, although a rename
    // could replace it.
    if (exists && ::access(target_.c_str(), W_OK) != 0) return Failed(errno);
    if (exists) replaces_ = IdentityOfStatus(status);

    // The folder is held open, so that the file is named, renamed or
    // removed in the folder it was made in, even if that folder is moved.
    // Only a path to it is needed, not leave to list it.
#ifdef O_PATH
    constexpr int kFolderAccess = O_PATH;
#else
    constexpr int kFolderAccess = O_RDONLY;
#endif
    std::string folder = FolderPart(target_);
    int folderFd = ::open(folder.empty() ? "." : folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return Failed(errno);
    if (exists && OnlyItsOwnerMayReplace(folderFd, status)) {
        ::close(folderFd);
        return OpenDirectly(path, openDirectly);
    }
    leftovers.Clear(folderFd, folder, NamePart(target_));
    folder_ = folderFd;
    if (const int why = MakeFile()) {
        Discard();
        // A folder that takes no new file: an existing file is written as
        // it is, as long as the user may write to it.
        if (exists && (why == EACCES || why == EPERM)) return OpenDirectly(path, openDirectly);
        return Failed(why);
    }
    return !exists || TakeOwnerAndBits(status, path, openDirectly);
}

// The file the part writes, made in the folder held open: unnamed where
// the system can, else under a hidden name. Its lock is taken at once and
// kept, with the file, by a second descriptor. 0, or the errno of the
// failure.
int OutputPart::MakeFile() {
    const int folder = static_cast<int>(folder_);
    int fd = UnnamedFilesCanBeNamed() ? OpenUnnamedFile(folder, 0666) : -1;
    if (fd < 0) return MakeNamedFile();
    struct stat made;
    // Nobody else sees the file before it is named; the lock is for then,
    // where the file system keeps locks.
    TakeLock(fd);
    if (::fstat(fd, &made) != 0 || (lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0) {
        const int why = errno;
        ::close(fd);
        return why;
    }
    unnamed_ = true;
    hidden_ = IdentityOfStatus(made);
    file_.Adopt(fd);
    return 0;
}

// A hidden file made by its name, then given its own mark as its name.
int OutputPart::MakeNamedFile() {
    const int folderFd = static_cast<int>(folder_);
    const std::string name = NamePart(target_);
    int fd = -1;
    std::string hidden;
    struct stat made;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        hidden = HiddenPartName(name, HiddenPartRandom());
        fd = ::openat(folderFd, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST && errno != EINTR) return errno;
            continue;
        }
        // Where the file system keeps no locks, the file goes unlocked, and
        // only the run that made it removes it.
        TakeLock(fd);
        if (::fstat(fd, &made) != 0 || !StillNames(folderFd, hidden.c_str(), IdentityOfStatus(made))) {
            ::close(fd);
            fd = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) return errno;
    file_.Adopt(fd);
    hiddenName_ = hidden;
    hidden_ = IdentityOfStatus(made);
    if ((lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0) return errno;
    // Under its mark a run killed from here on leaves a file the next run
    // knows for one of ours; should that name be taken, it keeps the first.
    const std::string marked = HiddenPartName(name, HiddenPartMark(hidden_));
    if (RenameWithoutReplacing(folderFd, hidden.c_str(), marked.c_str())) hiddenName_ = marked;
    return 0;
}

// A replaced file keeps its owner and group, given to the new one before
// its permission bits (a change of owner drops the set-user and set-group
// bits). Where the run may not give them (another user's file, unless run
// as root), the file is written as it is, so that it never changes hands,
// nor carries those bits for a new owner.
bool OutputPart::TakeOwnerAndBits(const struct stat& replaced, const std::string& path,
                                  const OutputOpener& openDirectly) {
    const int fd = static_cast<int>(lock_);
    struct stat made;
    if (::fstat(fd, &made) != 0) {
        const int why = errno;
        Discard();
        return Failed(why);
    }
    const bool ownerChanged = made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid;
    if (ownerChanged) {
        const uid_t owner = made.st_uid != replaced.st_uid ? replaced.st_uid : static_cast<uid_t>(-1);
        const gid_t group = made.st_gid != replaced.st_gid ? replaced.st_gid : static_cast<gid_t>(-1);
        if (::fchown(fd, owner, group) != 0) {
            Discard();
            return OpenDirectly(path, openDirectly);
        }
    }
    // Bits the new file has already need no change; a change of owner may
    // have dropped some since its status was taken.
    if ((ownerChanged || (made.st_mode & 07777) != (replaced.st_mode & 07777)) &&
        ::fchmod(fd, replaced.st_mode & 07777) != 0) {
        const int why = errno;
        Discard();
        return Failed(why);
    }
    return true;
}

bool OutputPart::Failed(int error) {
    error_ = static_cast<unsigned long>(error);
    return false;
}

bool OutputPart::NameTaken() const { return error_ == EEXIST; }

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

// An unnamed file cannot have gone; a named one may have been taken away.
bool OutputPart::CanPutInPlace() {
    if (direct_) return true;
    if (!unnamed_ && !StillNames(static_cast<int>(folder_), hiddenName_.c_str(), hidden_)) return Failed(ENOENT);
    if (targetIsFolder_) return Failed(EISDIR);
    return true;
}

// The unnamed file is linked to a hidden name beside the output, for a
// rename or an exchange that replaces: its own mark, or should a file have
// that name, any free one.
bool OutputPart::GiveHiddenName() {
    const int folder = static_cast<int>(folder_);
    const std::string name = NamePart(target_);
    std::string hidden = HiddenPartName(name, HiddenPartMark(hidden_));
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (LinkOpenFile(static_cast<int>(lock_), folder, hidden.c_str())) {
            hiddenName_ = hidden;
            unnamed_ = false;
            return true;
        }
        if (errno != EEXIST) break;
        hidden = HiddenPartName(name, HiddenPartRandom());
    }
    return Failed(errno);
}

// The file takes the final name only where that names nothing: linked to
// it when unnamed, else renamed without replacing. False with EEXIST where
// a file has the name.
bool OutputPart::PlaceWithoutReplacing() {
    const int folder = static_cast<int>(folder_);
    const std::string name = NamePart(target_);
    const bool placed = unnamed_ ? LinkOpenFile(static_cast<int>(lock_), folder, name.c_str())
                                 : RenameWithoutReplacing(folder, hiddenName_.c_str(), name.c_str());
    if (!placed) return Failed(errno);
    unnamed_ = false;
    hiddenName_.clear();
    return true;
}

// A name that named nothing when the part was opened is taken without
// replacing, and so is every name where the part may replace none; one
// that names a file is replaced by a rename from the hidden name.
bool OutputPart::PutInPlace() {
    if (direct_) return true;
    if (!replaceExisting_ || (unnamed_ && !replaces_.known)) {
        if (PlaceWithoutReplacing()) {
            Discard();
            return true;
        }
        if (!NameTaken() || !replaceExisting_) return false;
    }
    if (unnamed_ && !GiveHiddenName()) return false;
    int folder = static_cast<int>(folder_);
    if (::renameat(folder, hiddenName_.c_str(), folder, NamePart(target_).c_str()) != 0) return Failed(errno);
    hiddenName_.clear();
    Discard();
    return true;
}

bool OutputPart::PutInPlaceUndoably() {
    if (direct_) return true;
    if (!replaceExisting_ || (unnamed_ && !replaces_.known)) {
        if (PlaceWithoutReplacing()) {
            undo_ = Undo::TakeAway;
            return true;
        }
        if (!NameTaken() || !replaceExisting_) return false;
    }
    if (unnamed_ && !GiveHiddenName()) return false;
    int folder = static_cast<int>(folder_);
    const std::string name = NamePart(target_);
    if (ExchangeNames(folder, hiddenName_.c_str(), name.c_str())) {
        undo_ = Undo::SwapBack;
        // What was replaced: another run may have put its file there since
        // this one opened.
        struct stat status;
        replaces_ = ::fstatat(folder, hiddenName_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
                        ? IdentityOfStatus(status)
                        : FileIdentity{};
        return true;
    }
    if (errno == ENOENT && PlaceWithoutReplacing()) {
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
            ExchangeNames(folder, hiddenName_.c_str(), name.c_str());
        } else if (!undo) {
            // The replaced file, now under the hidden name: another run may
            // have cleared it since and made a file of its own there.
            RemoveUnlocked(folder, hiddenName_.c_str(), replaces_);
            hiddenName_.clear();
        }
    } else if (undo_ == Undo::TakeAway && undo && StillNames(folder, name.c_str(), hidden_)) {
        // The name named nothing before this run gave it to its file.
        ::unlinkat(folder, name.c_str(), 0);
    }
    undo_ = Undo::Nothing;
    Discard();
}

// An unnamed file goes with its last descriptor.
void OutputPart::Discard() {
    Close();
    if (!hiddenName_.empty()) {
        int folder = static_cast<int>(folder_);
        if (StillNames(folder, hiddenName_.c_str(), hidden_)) ::unlinkat(folder, hiddenName_.c_str(), 0);
        hiddenName_.clear();
    }
    unnamed_ = false;
    hidden_ = {};
    if (lock_ >= 0) ::close(static_cast<int>(lock_));
    lock_ = -1;
    if (folder_ >= 0) ::close(static_cast<int>(folder_));
    folder_ = -1;
}
