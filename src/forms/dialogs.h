// The platform's modal file dialogs. A dialog remembers the file name that
// was last confirmed in it; a cancelled dialog leaves the name as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classes.h"
#include "design.h"

class TFileDialogDriver;

class TOpenDialog : public TComponent {
public:
    TOpenDialog(TComponent* Owner, const TControlDesign& design);
    ~TOpenDialog() override;

    // Runs the dialog modally. True when the user confirmed a file; then
    // FileName() holds its full path and the process's current folder is
    // that file's folder, unless ofNoChangeDir is set.
    bool Execute();

    const std::string& FileName() const { return fileName_; }
    const std::string& Filter() const { return filter_; }
    const std::string& InitialDir() const { return initialDir_; }
    TOpenOptions Options() const { return options_; }

protected:
    virtual bool IsSaveDialog() const { return false; }

private:
    std::string fileName_;
    std::string filter_;
    std::string initialDir_;
    TOpenOptions options_;
    std::unique_ptr<TFileDialogDriver> driver_;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};

// One entry of a dialog filter "Description|pattern|Description|pattern".
struct TFilterEntry {
    std::string Description;
    std::string Patterns;  // one or more patterns separated by ";"
    bool operator==(const TFilterEntry&) const = default;
};
// Pairs of a filter text, in order; a last description without pattern is
// dropped.
std::vector<TFilterEntry> ParseFilter(const std::string& filter);
