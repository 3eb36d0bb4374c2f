// The output parts in the browser, where the page hands each conversion a
// new, empty folder of its own in memory and takes from it the files that
// are in place at the end. As on POSIX, each part is written under a hidden
// name beside its own and renamed over it once the run has succeeded, so a
// failed or stopped run leaves nothing behind. What guards a shared disk is
// not needed there: no other run, no other user, no owners, no locks, no
// files left by killed runs.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_name_start.h"
#include "files/output_part.h"
#include "files/posix/follow_links.h"
#include "files/posix/identity_of_status.h"

namespace {

bool StillNames(const std::string& path, const FileIdentity& file) {
    struct stat named;
    return ::lstat(path.c_str(), &named) == 0 && IdentityOfStatus(named).IsSameAs(file);
}

}  // namespace

LeftoverParts::Listing& LeftoverParts::Listed(std::intptr_t, const std::string&) { return folders_[{0, 0}]; }

// Every run's folder is new: nothing was left in it.
void LeftoverParts::Clear(std::intptr_t, const std::string&, const std::string&) {}

bool OutputPart::Open(const std::string& path, const OutputOpener& openDirectly, LeftoverParts&,
                      bool replaceExisting) {
    StartOver(path);
    replaceExisting_ = replaceExisting;
    struct stat status;
    const int exists = FollowLinks(target_, status);
    if (exists > 0 && !replaceExisting) {
        error_ = EEXIST;
        return false;
    }
    const std::size_t nameStart = FileNameStart(target_, "/");
    if (exists < 0 || (exists == 0 && nameStart == target_.size())) {
        error_ = exists < 0 ? static_cast<unsigned long>(errno) : ENOENT;
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) return OpenDirectly(path, openDirectly);
    if (exists) replaces_ = IdentityOfStatus(status);
    const std::string folder = target_.substr(0, nameStart), name = target_.substr(nameStart);
    int fd = -1;
    std::string hidden;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        hidden = folder + HiddenPartName(name, HiddenPartRandom());
        fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    struct stat made;
    if (fd < 0 || ::fstat(fd, &made) != 0) {
        error_ = static_cast<unsigned long>(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    hiddenName_ = hidden;  // the whole path here, no folder being held
    hidden_ = IdentityOfStatus(made);
    file_.Adopt(fd);
    return true;
}

FileIdentity OutputPart::TargetNow() {
    struct stat status;
    targetIsFolder_ = false;
    if (direct_ || ::lstat(target_.c_str(), &status) != 0) return {};
    targetIsFolder_ = S_ISDIR(status.st_mode);
    return IdentityOfStatus(status);
}

// No other run puts parts in place beside this one.
PlacementLock::PlacementLock(const OutputPart&) { handle_ = -1; }
PlacementLock::~PlacementLock() = default;

bool OutputPart::CanPutInPlace() {
    if (direct_) return true;
    if (!StillNames(hiddenName_, hidden_)) {
        error_ = ENOENT;
        return false;
    }
    if (targetIsFolder_) {
        error_ = EISDIR;
        return false;
    }
    return true;
}

bool OutputPart::NameTaken() const { return error_ == EEXIST; }

bool OutputPart::PutInPlace() {
    if (direct_) return true;
    // Nothing but this run writes in its folder: a name free at the open
    // is free still, and looking again is enough.
    struct stat taken;
    if (!replaceExisting_ && ::lstat(target_.c_str(), &taken) == 0) {
        error_ = EEXIST;
        return false;
    }
    if (std::rename(hiddenName_.c_str(), target_.c_str()) != 0) {
        error_ = static_cast<unsigned long>(errno);
        return false;
    }
    hiddenName_.clear();
    Discard();
    return true;
}

// The page's file system exchanges no names, and nothing else writes there
// between the two renames of a split.
bool OutputPart::PutInPlaceUndoably() { return PutInPlace(); }

void OutputPart::Settle(bool) { Discard(); }

void OutputPart::Discard() {
    Close();
    if (!hiddenName_.empty() && StillNames(hiddenName_, hidden_)) ::unlink(hiddenName_.c_str());
    hiddenName_.clear();
    hidden_ = {};
}
