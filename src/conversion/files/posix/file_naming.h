// How an output file gets its name in its folder, for the POSIX sources
// only. Linux can make a file with no name, give an open file a name that
// is free, and rename without replacing or by exchanging two names; each
// call here does that where the system and the file system can, and falls
// back to what any POSIX system has where they cannot (another system, an
// older kernel, a file system that refuses the call).
#pragma once

#include <sys/types.h>

// A new file in `folder` open for writing (with `read`, for reading too)
// that has no name (O_TMPFILE), with the permission bits `mode` less the
// umask: it goes when its last descriptor is closed, unless LinkOpenFile
// has named it first. -1 where it cannot be made so (errno says why); the
// caller then makes a named one.
int OpenUnnamedFile(int folder, mode_t mode, bool read = false);

// Gives the open file `fd` the name `name` in `folder`, which must be free:
// false with EEXIST when a file has it. Through the file's link in /proc,
// or without /proc where the process may (AT_EMPTY_PATH).
bool LinkOpenFile(int fd, int folder, const char* name);

// Renames `from` to `to` in `folder` unless `to` names a file already:
// then false with EEXIST, and both stay. At once where the system can
// (renameat2 with RENAME_NOREPLACE); else as a hard link to `to` and the
// removal of `from`; and where the file system has no hard links either,
// by a look at `to` just before the rename, which a file that appears in
// that moment still loses to.
bool RenameWithoutReplacing(int folder, const char* from, const char* to);

// Exchanges the files that `first` and `second` name in `folder` at once.
// False where the system cannot (errno EINVAL or ENOSYS; ENOENT when one of
// them names nothing).
bool ExchangeNames(int folder, const char* first, const char* second);
