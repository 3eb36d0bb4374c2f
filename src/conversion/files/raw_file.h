// Unbuffered access to one file named by an 8-bit path, passed to the system
// unchanged, or to the process's standard input or output. One
// implementation per platform; the text streams buffer on top.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/byte_io.h"

// Who a file is, whatever path led to it: device and file number on POSIX,
// volume serial number and file index on Windows.
struct FileIdentity {
    bool known = false;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool IsSameAs(const FileIdentity& other) const {
        return known && other.known && volume == other.volume && index == other.index;
    }
};

class RawFile : public ByteSource, public ByteSink {
public:
    enum class Mode {
        Read,   // the file must exist and must not be a folder
        // As Read, but only a file kept on a disk: a FIFO, a device or a
        // socket is refused, and opening never waits for a writer.
        ReadDiskFile,
        Write,  // created, or opened as it is: nothing is truncated here (see TruncateToEmpty)
        // As Write, but opening never waits: a FIFO that nobody reads is
        // refused at once, where Write would wait for a reader.
        WriteWithoutWaiting,
    };
    enum class Standard { Input, Output };

    RawFile() = default;
    ~RawFile() override;
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool Open(const std::string& path, Mode mode);
    // A handle of its own on the standard input or output, which closing
    // this file leaves open for the rest of the process. A folder as the
    // standard input fails, as with Mode::Read.
    bool OpenStandard(Standard which);
    // A new file for reading and writing in the system's folder for
    // temporary files (TMPDIR, /tmp; on Windows the user's), which nothing
    // else can open and which goes when it is closed, also when the process
    // is killed where the system can (Linux: a file with no name).
    bool OpenTemporary();
    // The process's standard input from here on reads this file, from
    // where it stands; this file stays open as it is.
    bool PutAsStandardInput();
    // Takes over a handle (a descriptor on POSIX) the system has just opened;
    // closing this file closes it.
    void Adopt(std::intptr_t handle) {
        Close();
        error_ = 0;
        handle_ = handle;
    }
    bool IsOpen() const { return handle_ != kClosed; }

    // Bytes read into `buffer`; 0 at the end of the file, -1 on a read error.
    std::int64_t Read(char* buffer, std::size_t size) override;
    // Writes all of `data` or reports failure (a full disk, say).
    bool Write(const char* data, std::size_t size) override;
    // The bytes from the current position to the end; the file is then back
    // at that position. -1 when the file cannot be positioned (a pipe, a
    // terminal).
    std::int64_t SizeFromHere();
    // A regular file's size as the status asked for at opening gave it,
    // without moving it; -1 for anything else, and where no status is kept
    // (Windows).
    std::int64_t SizeFromStatus() const;
    // Back to the start of a file on a disk; false for anything else.
    bool Rewind();
    // A file on a disk is emptied; anything else (a device, a pipe) is left
    // as it is, as opening it with truncation would. False on failure.
    bool TruncateToEmpty();
    // False when the system reports an error on closing. Closing a closed
    // file does nothing and succeeds.
    bool Close();

    FileIdentity Identity() const;

    // True for a file kept on a disk, whose reads end without waiting on
    // anyone; false for a pipe, a terminal, a device or a folder.
    bool IsDiskFile() const;

    // Opens, reads and writes fail at once while `*flag` is not 0, and one
    // that waits (on a FIFO nobody opens, a pipe nobody empties) gives up
    // when a signal arrives that sets it.
    void StopWhen(const volatile std::sig_atomic_t* flag) { stop_ = flag; }

    // The system's own text for the last failure of this file, without a
    // line end; empty when nothing failed.
    std::string ErrorText() const;

private:
    enum class Kind { Regular, Folder, Other };

    bool StopRequested() const { return stop_ != nullptr && *stop_ != 0; }
    // Asks the system once what the open file is; its kind and identity do
    // not change while it is open. Only the POSIX side keeps it.
    void LearnStatus() const;
    bool IsFolder() const;

    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;
    // What LearnStatus found: the kind of file, its identity and its size
    // then.
    mutable bool statusKnown_ = false;
    mutable Kind kind_ = Kind::Other;
    mutable FileIdentity identity_;
    mutable std::int64_t sizeWhenLearnt_ = 0;
    unsigned long error_ = 0;  // errno or GetLastError() of the last failure
    const volatile std::sig_atomic_t* stop_ = nullptr;
};

// The identity of the file that `path` names now; not known when it names
// nothing (or a folder on Windows).
FileIdentity IdentityOfPath(const std::string& path);

// Removes the file that `path` names, only when it is still the file
// `identity` names. False when it was not removed.
bool RemoveFileIfStill(const std::string& path, const FileIdentity& identity);

// The system's own text for an errno (POSIX) or GetLastError() code
// (Windows), without a line end.
std::string SystemErrorText(unsigned long error);

// The characters that separate folders in a path on this platform.
const char* FolderSeparators();
