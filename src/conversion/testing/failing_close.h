// Lets a test make close() fail for one file, the way a file server reports
// a write that could not be completed. The test program's own close() stands
// in front of the C library's; while nothing is armed it only passes calls on.
#pragma once

#include <string>

class FailingClose {
public:
    // Arms for the file that `path` names now, by identity (a later
    // truncating open of it is still the same file), for every hidden file
    // a run writes to replace it (output_part.h), and for the
    // `unnamedFile`-th file without a name in its folder to be closed (a
    // split writes its first part before its second).
    explicit FailingClose(const std::string& path, int unnamedFile = 1);
    ~FailingClose();
    FailingClose(const FailingClose&) = delete;
    FailingClose& operator=(const FailingClose&) = delete;

    // How often a close of that file was made to fail: once at most for
    // each file.
    int failures() const;
};
