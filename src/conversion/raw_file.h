// Unbuffered access to one file named by an 8-bit path, passed to the system
// unchanged. One implementation per platform; the text streams buffer on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_io.h"

class RawFile : public ByteSource, public ByteSink {
public:
    enum class Mode {
        Read,   // the file must exist
        Write,  // created, or truncated to length 0 when it exists
    };

    RawFile() = default;
    ~RawFile() override;
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool Open(const std::string& path, Mode mode);
    bool IsOpen() const { return handle_ != kClosed; }

    // Bytes read into `buffer`; 0 at the end of the file, -1 on a read error.
    std::int64_t Read(char* buffer, std::size_t size) override;
    // Writes all of `data` or reports failure (a full disk, say).
    bool Write(const char* data, std::size_t size) override;
    // The size found by moving to the end; the file is then back at its start.
    // -1 when the file cannot be positioned (a pipe, a terminal).
    std::int64_t SizeFromEnd();
    // False when the system reports an error on closing. Closing a closed
    // file does nothing and succeeds.
    bool Close();

    // True when `path` names an existing file that is this open file, by
    // identity (device and file number), however the path is spelled.
    bool IsSameFileAs(const std::string& path) const;

    // True for a file kept on a disk, whose reads end without waiting on
    // anyone; false for a pipe, a terminal, a device or a folder.
    bool IsDiskFile() const;

private:
    void StartWritingBack(std::size_t adding);

    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;
    std::int64_t written_ = 0;      // bytes written since the file was opened
    std::int64_t writtenBack_ = 0;  // of them, those sent on to the disk
};

// The characters that separate folders in a path on this platform.
const char* FolderSeparators();
