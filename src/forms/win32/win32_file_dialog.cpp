// The system's open and save dialogs.
#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "driver.h"
#include "win32_application_modal.h"

namespace {

// Room for the longest path the system's dialogs hand back.
constexpr std::size_t kFileNameRoom = 32768;

// "Description\0pattern\0...\0\0", the system's shape of a filter.
std::string SystemFilter(const std::vector<TFilterEntry>& entries) {
    // Each entry adds its description and its patterns, each followed by a NUL, and the last NUL
    // makes the double terminator. One entry {"Text", "*.txt"} gives Text\0*.txt\0\0. Appending
    // '\0' keeps the embedded NULs inside the std::string.
    std::string filter;
    for (const TFilterEntry& entry : entries) {
        filter += entry.Description;
        filter += '\0';
        filter += entry.Patterns;
        filter += '\0';
    }
    filter += '\0';
    return filter;
}

// Each option bit is mapped to its OFN flag one for one, on top of the fixed Explorer and sizing
// flags.
DWORD SystemFlags(TOpenOptions options) {
    // Explorer style and resizable; the current folder is left to change.
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING;
    if (options & ofReadOnly) flags |= OFN_READONLY;
    if (options & ofOverwritePrompt) flags |= OFN_OVERWRITEPROMPT;
    if (options & ofHideReadOnly) flags |= OFN_HIDEREADONLY;
    if (options & ofPathMustExist) flags |= OFN_PATHMUSTEXIST;
    if (options & ofFileMustExist) flags |= OFN_FILEMUSTEXIST;
    if (options & ofNoChangeDir) flags |= OFN_NOCHANGEDIR;
    return flags;
}

class Win32FileDialogDriver : public TFileDialogDriver {
public:
    bool Execute(const TFileDialogRequest& request, std::string& fileName) override {
        std::string filter = SystemFilter(request.Filter);
        std::vector<char> file(kFileNameRoom, '\0');
        // copy fills at most size - 1 bytes, so a name that is too long is cut and still ends in a
        // zero.
        request.FileName.copy(file.data(), file.size() - 1);

        // The forms stay disabled while the system dialog runs, until modal leaves scope on
        // return.
        ApplicationModal modal;
        OPENFILENAMEA dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = modal.Owner();
        // With no filter entries, the dialog gets no filter rather than a lone terminator.
        dialog.lpstrFilter = request.Filter.empty() ? nullptr : filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrInitialDir = request.InitialDir.empty() ? nullptr : request.InitialDir.c_str();
        dialog.Flags = SystemFlags(request.Options);
        bool chosen = request.Save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
        // Both Cancel and failure return false and leave fileName unchanged.
        if (!chosen) return false;
        fileName = file.data();
        return true;
    }
};

}  // namespace

std::unique_ptr<TFileDialogDriver> NewFileDialogDriver() {
    return std::make_unique<Win32FileDialogDriver>();
}
