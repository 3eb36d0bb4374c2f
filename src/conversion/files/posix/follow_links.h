// Where a path leads through symbolic links, for the POSIX sources only:
// the output parts replace the file at the end of the chain, and the
// command line's collision check compares that same file.
#pragma once

#include <sys/stat.h>

#include <string>

// Follows `path` through symbolic links, each relative one taken from its
// link's folder, to the path of the file at their end, which need not
// exist. Fills `status` and returns 1 when it exists, 0 when not; -1 with
// errno set when the path cannot be followed, `path` then as far as it got.
int FollowLinks(std::string& path, struct stat& status);
