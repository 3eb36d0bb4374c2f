// A file a conversion run reads or writes: one named by its path, or one of
// the process's standard streams. It is told apart once, where the caller
// names it, and is opened here for both.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "files/raw_file.h"

class RunFile {
public:
    // A file by its path, passed to the system unchanged. Not explicit: the
    // window, and most callers, name their files by path.
    RunFile(std::string path) : name_(std::move(path)) {}
    RunFile(const char* path) : name_(path) {}

    static RunFile StandardInput() { return RunFile("standard input", RawFile::Standard::Input); }
    static RunFile StandardOutput() { return RunFile("standard output", RawFile::Standard::Output); }

    bool IsStandardStream() const { return stream_.has_value(); }
    bool IsStandard(RawFile::Standard which) const { return stream_ == which; }
    // The path; for a standard stream, how messages name it.
    const std::string& Name() const { return name_; }

    // Opens `file` on the stream, or on the path in `mode`.
    bool OpenIn(RawFile& file, RawFile::Mode mode) const {
        return stream_ ? file.OpenStandard(*stream_) : file.Open(name_, mode);
    }

private:
    RunFile(std::string name, RawFile::Standard stream) : name_(std::move(name)), stream_(stream) {}

    std::string name_;
    std::optional<RawFile::Standard> stream_;
};
