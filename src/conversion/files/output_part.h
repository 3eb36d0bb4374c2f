// One output part of a run. A regular file, or a name that names nothing
// yet, is written into a new file of its own beside it and given the name
// only once the run has succeeded, so that a run that fails or is stopped
// leaves every existing file as it was. On Linux that file has no name
// while it is written (nothing is left of it when the run is killed); it is
// linked straight to a name that names nothing, and one that it replaces it
// reaches through a hidden name beside it (".NAME.lumetta-XXXXXX.tmp") for
// the moment of the rename. Elsewhere, and where the file system makes no
// unnamed files, it is written under that hidden name (made under another
// one and renamed to it at once, as the mark needs the file). The XXXXXX of a
// hidden name is the file's own mark, made from its device and file number,
// so that a later run can tell a file left by a killed run from any other
// file of a name like it. A symbolic link is followed: the link stays, the
// file it leads to is replaced. A replaced file keeps its permission bits,
// owner and group (on Windows its attributes and access list); a new one
// gets 0666 less the umask. Another hard link of a replaced file keeps the
// old content, and of two runs on one name the last to finish wins, each
// with a whole file.
//
// Written directly, as the file it is: what is not a regular file (a
// terminal, a pipe, a device), an existing file in a folder that lets no new
// file be made, another user's file in a folder with the sticky bit, which
// only its owner may replace, a file whose owner or group the run may not
// give to a new one, and on Windows a file another program holds open.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/raw_file.h"
#include "files/output_opener.h"

class LeftoverParts;

class OutputPart {
public:
    OutputPart() = default;
    ~OutputPart() { Discard(); }
    OutputPart(const OutputPart&) = delete;
    OutputPart& operator=(const OutputPart&) = delete;

    // Looks at what `path` names and opens the file to write: the hidden
    // file beside it, or the file itself through `openDirectly` (empty:
    // RawFile::Open), which empties nothing. An existing file the user may
    // not write to is refused, although its folder would let a rename
    // replace it (on Windows also a read-only one). Hidden files that killed
    // runs left for the same name are cleared first through `leftovers`.
    // Without `replaceExisting`, a name that names a file is refused
    // (NameTaken), and so is one that has come to name a file when the part
    // is put in place. False on failure, with the reason in ErrorText().
    bool Open(const std::string& path, const OutputOpener& openDirectly, LeftoverParts& leftovers,
              bool replaceExisting = true);

    RawFile& file() { return file_; }
    // The existing file that the part writes into or will replace; not
    // known when the name named nothing.
    const FileIdentity& Replaces() const { return replaces_; }
    // The final file's path, symbolic links followed.
    const std::string& Target() const { return target_; }

    // A file written directly is emptied here, once the caller knows it is
    // none of the run's other files; a hidden one is empty already.
    bool StartEmpty();
    // Closes the file; false when the system reports an error.
    bool Close();
    // Who the final name names now, just before it is replaced.
    FileIdentity TargetNow();
    // Whether PutInPlace can succeed, as far as can be told without doing
    // it: the hidden file is still there and the final name is no folder
    // (on POSIX, as TargetNow found it, called just before).
    bool CanPutInPlace();
    // Renames the closed hidden file over the final name (nothing to do for
    // a file written directly).
    bool PutInPlace();
    // As PutInPlace, but so that Settle can undo it, where the system can
    // exchange two names at once (POSIX): the replaced file stays under the
    // hidden name until then.
    bool PutInPlaceUndoably();
    // After PutInPlaceUndoably: with `undo`, the earlier file is put back
    // (or the new one taken away again where there was none); else the
    // replaced file goes. Then as Discard.
    void Settle(bool undo);
    // Closes the file and removes the hidden one, unless another file has
    // taken its name meanwhile. A file written directly stays.
    void Discard();

    // Whether the last failure was that the name names a file, where the
    // part may not replace one.
    bool NameTaken() const;

    // The system's own text for the last failure, without a line end.
    std::string ErrorText() const;

private:
    friend class PlacementLock;
    // What Open does first on either platform: whatever the part held goes,
    // and it stands for `path`, as nothing opened yet.
    void StartOver(const std::string& path);
    // The file itself is written, not a hidden one beside it.
    bool OpenDirectly(const std::string& path, const OutputOpener& openDirectly);
    // POSIX: the steps of Open and of putting the file in place.
    int MakeFile();
    int MakeNamedFile();
    bool TakeOwnerAndBits(const struct stat& replaced, const std::string& path, const OutputOpener& openDirectly);
    bool GiveHiddenName();
    bool PlaceWithoutReplacing();
    bool Failed(int error);

    RawFile file_;
    bool direct_ = false;
    FileIdentity replaces_;
    std::string target_;
    std::string hiddenName_;  // empty: no hidden file (any more)
    FileIdentity hidden_;
    // The file has no name yet (POSIX: made unnamed, see above).
    bool unnamed_ = false;
    bool replaceExisting_ = true;
    // Held on the hidden file from its making until it is renamed or
    // removed, so that no other run takes it for one left by a killed run;
    // on POSIX also what keeps an unnamed file once the written handle is
    // closed.
    std::intptr_t lock_ = -1;
    // Windows: the attributes of the replaced file (read-only, hidden,
    // system...), given to the new one as it is put in place.
    unsigned long keptAttributes_ = 0;
    // What Settle has to do after PutInPlaceUndoably.
    enum class Undo { Nothing, SwapBack, TakeAway } undo_ = Undo::Nothing;
    std::intptr_t folder_ = -1;  // the folder held open (POSIX)
    bool targetIsFolder_ = false;  // what TargetNow found (POSIX)
    unsigned long error_ = 0;
};

// Held while a split run puts its two parts in place, so that of two runs
// on one output each pair comes whole from one run: a lock on the first
// part's folder, which every run on that output takes. Where the folder
// cannot be locked soon, nothing is held.
class PlacementLock {
public:
    explicit PlacementLock(const OutputPart& first);
    ~PlacementLock();
    PlacementLock(const PlacementLock&) = delete;
    PlacementLock& operator=(const PlacementLock&) = delete;

private:
    std::intptr_t handle_ = -1;
};

// The hidden file's name for a file named `name`, with `random` to tell
// runs apart: ".NAME.lumetta-XXXXXX.tmp". A long name is cut short, at the
// start of a UTF-8 sequence, so the hidden name stays within the systems'
// 255-byte limit.
std::string HiddenPartName(const std::string& name, std::uint64_t random);
// The number whose XXXXXX marks a hidden file as the one that `file` is: a
// mix of its device (volume) and file number, so that a file named by a
// user (".film.sub.lumetta-backup.tmp") carries its own mark only by a
// chance of one in 36^6.
std::uint64_t HiddenPartMark(const FileIdentity& file);
// Whether `hidden` is the hidden name that the run which made `file` gave it.
bool IsMarkedHiddenPart(const std::string& hidden, const FileIdentity& file);

// What every hidden name holds after the file's own name.
inline constexpr const char* kHiddenPartMark = ".lumetta-";

// The part of a file's name that its hidden names hold (all of a short
// name).
std::string HiddenPartStem(const std::string& name);
// For a name made by HiddenPartName, the stem it holds; empty for any other
// name.
std::string StemOfHiddenPart(const std::string& hidden);

// Hidden files that runs killed before they could remove them left beside
// their outputs. Only a regular file whose hidden name for the output
// carries its own mark (IsMarkedHiddenPart), owned by the user who runs
// (as root also: by the output's owner), is removed, and only when no run
// holds it any more (every run holds a lock on its own hidden file until it
// is gone). Each folder is listed at most once in the life of the object,
// so a batch of many outputs in one folder costs one listing.
class LeftoverParts {
public:
    // The paths removed so far, in order.
    const std::vector<std::string>& Removed() const { return removed_; }

    // Removes those left for `name` in the folder `folder` (a handle, POSIX:
    // a descriptor) reached as `folderPath`.
    void Clear(std::intptr_t folder, const std::string& folderPath, const std::string& name);

private:
    // The hidden names found in one folder, by their stems.
    using Listing = std::unordered_multimap<std::string, std::string>;
    Listing& Listed(std::intptr_t folder, const std::string& folderPath);

    std::map<std::pair<std::uint64_t, std::uint64_t>, Listing> folders_;  // by the folder's identity
    std::vector<std::string> removed_;
};

// A number to tell the hidden files of runs apart, different at each call
// and in each process.
std::uint64_t HiddenPartRandom();
