#include "files/raw_file.h"

#include <windows.h>

#include <utility>

namespace {

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Other programs may read, write, rename or delete the file while it is open,
// as with the C runtime's own streams.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Largest chunk one ReadFile or WriteFile call is asked to move.
constexpr std::size_t kMaxChunk = 1u << 30;

FileIdentity IdentityOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return {};
    FileIdentity identity;
    identity.known = true;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

}  // namespace

// INVALID_HANDLE_VALUE is the all-ones pointer, which is what kClosed holds.
static_assert(sizeof(HANDLE) == sizeof(std::intptr_t));

RawFile::~RawFile() { Close(); }

bool RawFile::Open(const std::string& path, Mode mode) {
    Close();
    error_ = 0;
    // The path goes to the system as the 8-bit text it is, in the process's
    // code page. A folder does not open without FILE_FLAG_BACKUP_SEMANTICS.
    // OPEN_ALWAYS creates the file or opens it as it is; the run empties it
    // only once it knows the file is not its input.
    // A pipe that has no server fails at once here; nothing to do for
    // WriteWithoutWaiting.
    const bool writes = mode == Mode::Write || mode == Mode::WriteWithoutWaiting;
    DWORD access = writes ? GENERIC_WRITE : GENERIC_READ;
    DWORD disposition = writes ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE file = CreateFileA(path.c_str(), access, kShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        return false;
    }
    if (mode == Mode::ReadDiskFile && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        error_ = ERROR_BAD_FILE_TYPE;
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool RawFile::OpenStandard(Standard which) {
    Close();
    error_ = 0;
    HANDLE standard = GetStdHandle(which == Standard::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    HANDLE own = INVALID_HANDLE_VALUE;
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        error_ = standard == nullptr ? ERROR_INVALID_HANDLE : GetLastError();
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(own);
    return true;
}

// Under a name GetTempFileName makes for it, which goes with its last
// handle: also when the process is killed, as the system closes its handles.
bool RawFile::OpenTemporary() {
    Close();
    error_ = 0;
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"lum", 0, name) == 0) {
        error_ = GetLastError();
        return false;
    }
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        DeleteFileW(name);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool RawFile::PutAsStandardInput() {
    HANDLE own = INVALID_HANDLE_VALUE;
    if (DuplicateHandle(GetCurrentProcess(), Handle(handle_), GetCurrentProcess(), &own, 0, FALSE,
                        DUPLICATE_SAME_ACCESS) &&
        SetStdHandle(STD_INPUT_HANDLE, own))
        return true;
    error_ = GetLastError();
    if (own != INVALID_HANDLE_VALUE) CloseHandle(own);
    return false;
}

bool RawFile::Rewind() {
    LARGE_INTEGER zero{};
    if (!IsDiskFile()) return false;
    if (SetFilePointerEx(Handle(handle_), zero, nullptr, FILE_BEGIN)) return true;
    error_ = GetLastError();
    return false;
}

std::int64_t RawFile::Read(char* buffer, std::size_t size) {
    if (StopRequested()) {
        error_ = ERROR_OPERATION_ABORTED;
        return -1;
    }
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
    if (ReadFile(Handle(handle_), buffer, want, &got, nullptr)) return got;
    // A pipe whose writer has gone is at its end, not in error.
    DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;
    error_ = error;
    return -1;
}

bool RawFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD put = 0;
        DWORD want = static_cast<DWORD>(size < kMaxChunk ? size : kMaxChunk);
        if (!WriteFile(Handle(handle_), data, want, &put, nullptr) || put == 0) {
            error_ = GetLastError();
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

std::int64_t RawFile::SizeFromHere() {
    // Pipes and consoles have no position; moving one is undefined.
    if (GetFileType(Handle(handle_)) != FILE_TYPE_DISK) return -1;
    LARGE_INTEGER zero{}, here{}, end{};
    if (!SetFilePointerEx(Handle(handle_), zero, &here, FILE_CURRENT)) return -1;
    if (!SetFilePointerEx(Handle(handle_), zero, &end, FILE_END)) return -1;
    if (!SetFilePointerEx(Handle(handle_), here, nullptr, FILE_BEGIN)) return -1;
    return end.QuadPart - here.QuadPart;
}

std::int64_t RawFile::SizeFromStatus() const { return -1; }

bool RawFile::TruncateToEmpty() {
    if (!IsDiskFile()) return true;
    LARGE_INTEGER zero{};
    if (SetFilePointerEx(Handle(handle_), zero, nullptr, FILE_BEGIN) && SetEndOfFile(Handle(handle_)))
        return true;
    error_ = GetLastError();
    return false;
}

bool RawFile::Close() {
    if (!IsOpen()) return true;
    HANDLE file = Handle(handle_);
    handle_ = kClosed;
    if (CloseHandle(file)) return true;
    error_ = GetLastError();
    return false;
}

FileIdentity RawFile::Identity() const {
    return IsOpen() ? IdentityOfHandle(Handle(handle_)) : FileIdentity{};
}

bool RawFile::IsDiskFile() const {
    return IsOpen() && GetFileType(Handle(handle_)) == FILE_TYPE_DISK;
}

std::string RawFile::ErrorText() const { return error_ == 0 ? std::string() : SystemErrorText(error_); }

std::string SystemErrorText(unsigned long error) {
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result(text != nullptr ? text : "", length);
    if (text != nullptr) LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
}

FileIdentity IdentityOfPath(const std::string& path) {
    // No access rights needed just to ask who the file is.
    HANDLE file = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    FileIdentity identity = IdentityOfHandle(file);
    CloseHandle(file);
    return identity;
}

bool RemoveFileIfStill(const std::string& path, const FileIdentity& identity) {
    return IdentityOfPath(path).IsSameAs(identity) && DeleteFileA(path.c_str()) != 0;
}

const char* FolderSeparators() { return "\\/:"; }
