#include <windows.h>

#include <algorithm>

#include "file_system.h"

FileIdentity IdentityOfFolder(const std::string& path) {
    // No access rights are needed to ask who a folder is; the backup flag
    // is what lets a folder be opened at all.
    HANDLE folder = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(folder, &info) != 0;
    CloseHandle(folder);
    if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return {true, info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::string MakeFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) ? std::string() : SystemErrorText(GetLastError());
}

// Links on Windows need rights that few users have; a dangling one is left
// to the run, which refuses it when it is the same file.
FileIdentity IdentityOrDanglingTarget(std::string& path) { return IdentityOfPath(path); }

// Windows folders compare names without regard to case.
std::string NameAsCompared(const std::string& name) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

// Devices such as NUL have no attributes to ask; the run refuses their
// split when it comes to it.
bool NamesOtherThanARegularFile(const std::string&) { return false; }

bool HasKnownSize(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StandardInputHasKnownSize() { return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK; }

bool IsUnmatchedPattern(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }
