// What the command line asks the file system beyond what a run does.
#pragma once

#include <string>

#include "files/raw_file.h"

// The identity of the folder `path` names; not known when there is none.
FileIdentity IdentityOfFolder(const std::string& path);

// Makes the folder `path`, whose parent must exist, with the modes the
// system gives a new folder (on POSIX 0777 less the umask, as mkdir does).
// Empty on success, else the system's reason.
std::string MakeFolder(const std::string& path);

// The identity of the file `path` names, following symbolic links, as
// IdentityOfPath. When it names nothing, `path` becomes where it leads: for a
// symbolic link to nothing yet, the target at the end of the chain of links,
// taken from each link's folder when it is relative, which writing to `path`
// would create.
FileIdentity IdentityOrDanglingTarget(std::string& path);

// Whether `path` names something that exists but is no regular file (a
// device, a FIFO, a socket), following links; false for a missing file.
bool NamesOtherThanARegularFile(const std::string& path);

// A file name as the system compares names within one folder: unchanged
// where names are case-sensitive, case-folded where they are not.
std::string NameAsCompared(const std::string& name);

// Whether `path` can only be a pattern that matched no file: on Windows,
// where no name holds "*" or "?" and the program expands the patterns
// itself; never elsewhere, where a shell expands them and a name may hold
// either character.
bool IsUnmatchedPattern(const std::string& path);

// Whether the file `path` names has a size known before it is read (a file
// on a disk, not a pipe or a terminal); the same for standard input.
bool HasKnownSize(const std::string& path);
bool StandardInputHasKnownSize();
