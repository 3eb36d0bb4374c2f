#include "dialogs.h"

#include <filesystem>
#include <system_error>

#include "driver.h"

// Execute puts the stored filter, folder, options and last file name into a request for the
// platform driver, and on confirm keeps the chosen path.
TOpenDialog::TOpenDialog(TComponent* Owner, const TControlDesign& design)
    : TComponent(Owner),
      filter_(design.Filter),
      initialDir_(design.InitialDir),
      options_(design.Options),
      driver_(NewFileDialogDriver()) {
    SetName(design.Name);
}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    TFileDialogRequest request;
    request.Save = IsSaveDialog();
    request.Filter = ParseFilter(filter_);
    request.InitialDir = initialDir_;
    request.Options = options_;
    request.FileName = fileName_;
    std::string chosen;
    if (!driver_->Execute(request, chosen)) return false;
    fileName_ = chosen;
    if (!(options_ & ofNoChangeDir)) {
        // The next dialog with InitialDir "." opens where this one ended.
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be entered leaves the
        // current folder as it was, and Execute still returns true.
        std::filesystem::current_path(std::filesystem::path(chosen).parent_path(), ignored);
    }
    return true;
}
