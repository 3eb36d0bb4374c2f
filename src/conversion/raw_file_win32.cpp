#include "raw_file.h"

#include <windows.h>

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Other programs may read, write, rename or delete the file while it is open,
// as with the C runtime's own streams.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Largest chunk one ReadFile or WriteFile call is asked to move.
constexpr std::size_t kMaxChunk = 1u << 30;

bool IdentityOf(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return GetFileInformationByHandle(file, &info) != 0;
}

}  // namespace

// INVALID_HANDLE_VALUE is the all-ones pointer, which is what kClosed holds.
static_assert(sizeof(HANDLE) == sizeof(std::intptr_t));

RawFile::~RawFile() { Close(); }

bool RawFile::Open(const std::string& path, Mode mode) {
    Close();
    // The path goes to the system as the 8-bit text it is, in the process's
    // code page. CREATE_ALWAYS is what "w" does: create, or empty the file.
    DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_WRITE;
    DWORD disposition = mode == Mode::Read ? OPEN_EXISTING : CREATE_ALWAYS;
    HANDLE file = CreateFileA(path.c_str(), access, kShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

std::int64_t RawFile::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
    if (ReadFile(Handle(handle_), buffer, want, &got, nullptr)) return got;
    // A pipe whose writer has gone is at its end, not in error.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool RawFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD put = 0;
        DWORD want = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
        if (!WriteFile(Handle(handle_), data, want, &put, nullptr) || put == 0) return false;
        data += put;
        size -= put;
    }
    return true;
}

std::int64_t RawFile::SizeFromEnd() {
    // Pipes and consoles have no position; moving one is undefined.
    if (GetFileType(Handle(handle_)) != FILE_TYPE_DISK) return -1;
    LARGE_INTEGER zero{}, end{};
    if (!SetFilePointerEx(Handle(handle_), zero, &end, FILE_END)) return -1;
    if (!SetFilePointerEx(Handle(handle_), zero, nullptr, FILE_BEGIN)) return -1;
    return end.QuadPart;
}

bool RawFile::Close() {
    if (!IsOpen()) return true;
    HANDLE file = Handle(handle_);
    handle_ = kClosed;
    return CloseHandle(file) != 0;
}

bool RawFile::IsSameFileAs(const std::string& path) const {
    BY_HANDLE_FILE_INFORMATION mine, theirs;
    if (!IsOpen() || !IdentityOf(Handle(handle_), mine)) return false;
    // No access rights needed just to ask who the file is; the backup flag
    // lets a folder be opened too, so a folder compares as "not this file".
    HANDLE other = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    bool known = IdentityOf(other, theirs);
    CloseHandle(other);
    return known && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
           mine.nFileIndexHigh == theirs.nFileIndexHigh &&
           mine.nFileIndexLow == theirs.nFileIndexLow;
}

bool RawFile::IsDiskFile() const {
    return IsOpen() && GetFileType(Handle(handle_)) == FILE_TYPE_DISK;
}

const char* FolderSeparators() { return "\\/:"; }
