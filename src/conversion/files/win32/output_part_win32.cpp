#include "files/output_part.h"

#include <windows.h>

#include <aclapi.h>

#include <functional>

#include "file_name_start.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a replacement carries over of the file it replaces (a read-only one
// is never replaced).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The folder part of a path with its last separator, "" when it has none.
std::string FolderPart(const std::string& path) {
    return path.substr(0, FileNameStart(path, FolderSeparators()));
}

std::string NamePart(const std::string& path) { return path.substr(FileNameStart(path, FolderSeparators())); }

// The path as the "A" functions hand it on: in the process's code page.
std::wstring Wide(const std::string& path) {
    int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

std::wstring FullPath(const std::wstring& path) {
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

// A path the system takes as it is: the plain one while its full form stays
// within MAX_PATH, as it always did; beyond, the long form ("\\?\" and the
// full path), which only the wide functions accept. The hidden name is 20
// characters longer than the output's, so an output near the limit needs it.
std::wstring SystemPath(const std::string& path) {
    std::wstring wide = Wide(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    std::wstring full = FullPath(wide);
    if (full.size() < MAX_PATH) return wide;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

FileIdentity IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return {};
    return {true, info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Opens the file itself, never what a link leads to, with `access` and
// `share`; INVALID_HANDLE_VALUE when it cannot be.
HANDLE OpenItself(const std::wstring& path, DWORD access, DWORD share) {
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Marks the open file to go when its last handle is closed.
bool MarkForRemoval(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Removes the file `path` names when it is `identity`, its attributes
// (carried over from a replaced file) cleared first.
void RemoveIfStill(const std::wstring& path, const FileIdentity& identity) {
    HANDLE file = OpenItself(path, DELETE | FILE_WRITE_ATTRIBUTES, kShareAll);
    if (file == INVALID_HANDLE_VALUE) return;
    if (IdentityOf(file).IsSameAs(identity)) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
        MarkForRemoval(file);
    }
    CloseHandle(file);
}

// The access list of the replaced file, given to its replacement, with its
// protection from the folder's inherited entries as it was. Nothing where the
// file system keeps none, or it cannot be read.
void CopyAccessList(HANDLE from, HANDLE to) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (list != nullptr) SetSecurityInfo(to, SE_FILE_OBJECT, which, nullptr, nullptr, list, nullptr);
    LocalFree(descriptor);
}

// Whether the process's token names `sid` as its user or as the owner it
// gives new files.
bool TokenNames(PSID sid) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    bool names = false;
    for (TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        GetTokenInformation(token, which, nullptr, 0, &size);
        std::string buffer(size, '\0');
        if (size == 0 || !GetTokenInformation(token, which, buffer.data(), size, &size)) continue;
        // TOKEN_USER and TOKEN_OWNER both start with the SID's pointer.
        PSID named = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                        : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        names = names || EqualSid(sid, named);
    }
    CloseHandle(token);
    return names;
}

// Whether the open file's owner is the user who runs, or the owner this
// process gives the files it makes (for an administrator the group of
// administrators). False where it cannot be told.
bool OwnedAsWeMakeFiles(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const bool ours = owner != nullptr && TokenNames(owner);
    LocalFree(descriptor);
    return ours;
}

// Whether the open file is one that a run of this user made under `name`:
// a file, no folder nor link, whose name carries its own mark.
bool MadeByARunOfOurs(HANDLE file, const std::string& name) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
           IsMarkedHiddenPart(name, IdentityOf(file)) && OwnedAsWeMakeFiles(file);
}

}  // namespace

LeftoverParts::Listing& LeftoverParts::Listed(std::intptr_t, const std::string& folderPath) {
    FileIdentity identity;
    std::wstring folder = SystemPath(folderPath.empty() ? "." : folderPath);
    HANDLE handle = CreateFileW(folder.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        identity = IdentityOf(handle);
        CloseHandle(handle);
    }
    auto [place, isNew] = folders_.try_emplace({identity.volume, identity.index});
    if (!isNew && identity.known) return place->second;
    Listing& listing = place->second;
    WIN32_FIND_DATAW found;
    std::wstring pattern = folder;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    pattern += L".*.tmp";
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return listing;
    do {
        char name[MAX_PATH * 4];
        int length = WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr);
        if (length <= 0) continue;
        std::string stem = StemOfHiddenPart(name);
        if (!stem.empty()) listing.emplace(std::move(stem), name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return listing;
}

// A run holds its hidden file open from its making to its renaming, and
// lets nobody open it without sharing; a file that opens without sharing has
// no writer any more.
void LeftoverParts::Clear(std::intptr_t folder, const std::string& folderPath, const std::string& name) {
    Listing& listing = Listed(folder, folderPath);
    auto [from, to] = listing.equal_range(HiddenPartStem(name));
    for (auto it = from; it != to; ++it) {
        HANDLE file =
            OpenItself(SystemPath(folderPath + it->second), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL, 0);
        if (file == INVALID_HANDLE_VALUE) continue;
        if (MadeByARunOfOurs(file, it->second) && MarkForRemoval(file)) removed_.push_back(folderPath + it->second);
        CloseHandle(file);
    }
    listing.erase(from, to);
}

// Paths are 8-bit text in the process's code page (UTF-8 by the manifest),
// as everywhere in RawFile. A symbolic link (or another reparse point) is
// written through directly, as before: a rename would replace the link
// itself. A read-only file is refused as opening it for writing refuses
// it, also where the process could write it all the same (Wine run as
// root).
bool OutputPart::Open(const std::string& path, const OutputOpener& openDirectly, LeftoverParts& leftovers,
                      bool replaceExisting) {
    StartOver(path);
    replaceExisting_ = replaceExisting;
    if (NamePart(path).empty()) return Failed(ERROR_FILE_NOT_FOUND);
    DWORD attributes = GetFileAttributesA(path.c_str());
    const bool named = attributes != INVALID_FILE_ATTRIBUTES;
    if (named && !replaceExisting) return Failed(ERROR_FILE_EXISTS);
    if (named && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY)
        return Failed(ERROR_ACCESS_DENIED);
    if (named && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return OpenDirectly(path, openDirectly);
    // Opened as a rename will need it: writable and free to be replaced,
    // which a file that another program holds open is not, even where it
    // lets others write and delete it; that one, and what fails here or is
    // no disk file, is written as it is, which also refuses what may not be
    // written.
    HANDLE existing = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    bool exists = existing != INVALID_HANDLE_VALUE;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return OpenDirectly(path, openDirectly);
    RawFile probe;
    BY_HANDLE_FILE_INFORMATION existingInfo{};
    if (exists) {
        // What is no disk file (a pipe; under Wine, a FIFO) is written
        // through the handle just opened: closed and opened again, it
        // would tell its reader that the output had ended.
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            direct_ = true;
            file_.Adopt(reinterpret_cast<std::intptr_t>(existing));
            return true;
        }
        probe.Adopt(reinterpret_cast<std::intptr_t>(existing));
        if (!GetFileInformationByHandle(existing, &existingInfo)) {
            probe.Close();
            return OpenDirectly(path, openDirectly);
        }
        replaces_ = probe.Identity();
    }

    const std::string folder = FolderPart(path), name = NamePart(path);
    leftovers.Clear(-1, folder, name);
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string hidden;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        hidden = folder + HiddenPartName(name, HiddenPartRandom());
        // Leave to change its access list only where one is carried over.
        file = CreateFileW(SystemPath(hidden).c_str(), GENERIC_WRITE | (exists ? WRITE_DAC : 0), kShareAll, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        DWORD made = GetLastError();
        // A folder that takes no new file: an existing file is written as it is.
        if (exists && made == ERROR_ACCESS_DENIED) {
            probe.Close();
            return OpenDirectly(path, openDirectly);
        }
        error_ = made;
        return false;
    }
    hiddenName_ = hidden;
    file_.Adopt(reinterpret_cast<std::intptr_t>(file));
    // Under its mark a run killed from here on leaves a file the next run
    // knows for one of ours; should that name be taken, it keeps the first.
    hidden_ = file_.Identity();
    const std::string marked = folder + HiddenPartName(name, HiddenPartMark(hidden_));
    if (hidden_.known && MoveFileExW(SystemPath(hidden).c_str(), SystemPath(marked).c_str(), 0)) hiddenName_ = marked;
    // A handle of its own stays open until the file is renamed or removed,
    // so that no other run takes it for one left by a killed run.
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &lock, 0, FALSE, DUPLICATE_SAME_ACCESS))
        lock_ = reinterpret_cast<std::intptr_t>(lock);
    if (exists) {
        CopyAccessList(existing, file);
        keptAttributes_ = existingInfo.dwFileAttributes & kKeptAttributes;
    }
    return true;
}

FileIdentity OutputPart::TargetNow() { return direct_ ? FileIdentity{} : IdentityOfPath(target_); }

// Runs on one output take a mutex named after the first part's full path.
PlacementLock::PlacementLock(const OutputPart& first) {
    if (first.direct_) return;
    std::wstring full = FullPath(Wide(first.target_));
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    std::wstring name = L"Local\\lumetta-output-" + std::to_wstring(std::hash<std::wstring>()(full));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return;
    DWORD waited = WaitForSingleObject(mutex, 2000);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        handle_ = reinterpret_cast<std::intptr_t>(mutex);
        return;
    }
    CloseHandle(mutex);
}

PlacementLock::~PlacementLock() {
    if (handle_ == -1) return;
    HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

bool OutputPart::CanPutInPlace() {
    if (direct_) return true;
    HANDLE file = OpenItself(SystemPath(hiddenName_), 0, kShareAll);
    FileIdentity now = file != INVALID_HANDLE_VALUE ? IdentityOf(file) : FileIdentity{};
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!now.IsSameAs(hidden_)) {
        error_ = ERROR_FILE_NOT_FOUND;
        return false;
    }
    DWORD attributes = GetFileAttributesW(SystemPath(target_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error_ = ERROR_ACCESS_DENIED;  // what the rename would say
        return false;
    }
    return true;
}

// The replaced file's attributes go with the new one; should the rename
// fail, they are taken away again, so that the hidden file can be removed.
// Where the part may replace no file, the rename itself refuses one.
bool OutputPart::PutInPlace() {
    if (direct_) return true;
    const std::wstring hidden = SystemPath(hiddenName_);
    if (keptAttributes_ != 0) SetFileAttributesW(hidden.c_str(), keptAttributes_);
    if (!MoveFileExW(hidden.c_str(), SystemPath(target_).c_str(), replaceExisting_ ? MOVEFILE_REPLACE_EXISTING : 0)) {
        error_ = GetLastError();
        if (keptAttributes_ != 0) SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
        return false;
    }
    hiddenName_.clear();
    Discard();
    return true;
}

// MoveFileEx exchanges no names: a pair's renames that replace cannot be
// undone here. One that may replace nothing took a name that named
// nothing, which Settle can clear again.
bool OutputPart::PutInPlaceUndoably() {
    if (direct_ || replaceExisting_) return PutInPlace();
    const FileIdentity placed = hidden_;
    if (!PutInPlace()) return false;
    hidden_ = placed;
    undo_ = Undo::TakeAway;
    return true;
}

void OutputPart::Settle(bool undo) {
    if (undo_ == Undo::TakeAway && undo) RemoveIfStill(SystemPath(target_), hidden_);
    undo_ = Undo::Nothing;
    Discard();
}

void OutputPart::Discard() {
    Close();
    if (!hiddenName_.empty()) RemoveIfStill(SystemPath(hiddenName_), hidden_);
    hiddenName_.clear();
    hidden_ = {};
    if (lock_ != -1) CloseHandle(reinterpret_cast<HANDLE>(lock_));
    lock_ = -1;
    keptAttributes_ = 0;
}

bool OutputPart::Failed(int error) {
    error_ = static_cast<unsigned long>(error);
    return false;
}

bool OutputPart::NameTaken() const { return error_ == ERROR_FILE_EXISTS || error_ == ERROR_ALREADY_EXISTS; }
