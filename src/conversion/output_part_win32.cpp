#include "output_part.h"

#include <windows.h>

#include "file_name_start.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The folder part of a path with its last separator, "" when it has none.
std::string FolderPart(const std::string& path) {
    return path.substr(0, FileNameStart(path, FolderSeparators()));
}

std::string NamePart(const std::string& path) { return path.substr(FileNameStart(path, FolderSeparators())); }

}  // namespace

// Paths are 8-bit text in the process's code page (UTF-8 by the manifest),
// as everywhere in RawFile. A symbolic link (or another reparse point) is
// written through directly, as before: a rename would replace the link
// itself.
bool OutputPart::Open(const std::string& path, const OutputOpener& openDirectly) {
    StartOver(path);
    if (NamePart(path).empty()) {
        error_ = ERROR_FILE_NOT_FOUND;
        return false;
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return OpenDirectly(path, openDirectly);
    // Opened as a rename will need it: writable, and held by no other
    // program without leave to delete it. What fails here, or is no disk
    // file, is written as it is, which also refuses what may not be
    // written.
    HANDLE existing = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    bool exists = existing != INVALID_HANDLE_VALUE;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return OpenDirectly(path, openDirectly);
    if (exists) {
        bool disk = GetFileType(existing) == FILE_TYPE_DISK;
        RawFile probe;
        probe.Adopt(reinterpret_cast<std::intptr_t>(existing));
        if (!disk) {
            probe.Close();
            return OpenDirectly(path, openDirectly);
        }
        replaces_ = probe.Identity();
    }

    const std::string folder = FolderPart(path), name = NamePart(path);
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string hidden;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        hidden = folder + HiddenPartName(name, HiddenPartRandom());
        file = CreateFileA(hidden.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        DWORD made = GetLastError();
        // A folder that takes no new file: an existing file is written as it is.
        if (exists && made == ERROR_ACCESS_DENIED) return OpenDirectly(path, openDirectly);
        error_ = made;
        return false;
    }
    hiddenName_ = hidden;
    file_.Adopt(reinterpret_cast<std::intptr_t>(file));
    return true;
}

FileIdentity OutputPart::TargetNow() const { return direct_ ? FileIdentity{} : IdentityOfPath(target_); }

bool OutputPart::PutInPlace() {
    if (direct_) return true;
    if (!MoveFileExA(hiddenName_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error_ = GetLastError();
        return false;
    }
    hiddenName_.clear();
    return true;
}

void OutputPart::Discard() {
    Close();
    if (!hiddenName_.empty()) RemoveFileIfStill(hiddenName_, hidden_);
    hiddenName_.clear();
    hidden_ = {};
}
