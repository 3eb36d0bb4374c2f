// The platform's side of the form library: everything a backend provides.
// One backend (src/forms/qt/, src/forms/win32/) implements each class here
// and the three New...Driver functions; the neutral classes reach the
// platform only through these. The program's units never include this file.
//
// Events flow the other way: the backend reports a user's click to
// TControl::DispatchClick(), a close request to TForm::DispatchClose() and a
// change of the regional settings to TApplication::DispatchLocaleChange().
// Those run inside the application's guard; a backend adds no guard of its own.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classes.h"
#include "design.h"
#include "dialogs.h"

class TApplication;
class TControl;
class TForm;
class TLabel;
class TGroupBox;
class TButton;
class TEdit;
class TCheckBox;
class TComboBox;
class TProgressBar;

class TControlDriver {
public:
    virtual ~TControlDriver() = default;
    // As placed on the screen, relative to the parent's client area.
    virtual TRect BoundsRect() const = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;
};

// Caption of a label, group box, button or check box; text of an edit field
// or of a combo box's edit part. Setting it raises no event.
class TTextDriver : public TControlDriver {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class TCheckBoxDriver : public TTextDriver {
public:
    virtual bool Checked() const = 0;
    // Changes the state without reporting a click; the caller raises it.
    virtual void SetChecked(bool checked) = 0;
};

class TComboBoxDriver : public TTextDriver {
public:
    // The list as the control holds it now.
    virtual std::vector<std::string> Items() const = 0;
    // Puts item `index` into the edit part, raising no event.
    virtual void SelectItem(int index) = 0;
};

class TProgressBarDriver : public TControlDriver {
public:
    virtual int Min() const = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
    // Must redraw the bar on the screen before returning, without handling
    // input: the conversion calls it while no messages are processed.
    virtual void SetPosition(int position) = 0;
};

// One top-level window. Made hidden, with the design's caption, frame,
// screen position, size and font; scroll bars appear when the client area
// gets smaller than the controls need. Closing by the user must be reported
// to TForm::DispatchClose() and must not close or hide the window itself.
class TFormDriver {
public:
    virtual ~TFormDriver() = default;

    // The controls, in design order. `parent` is the group box's driver, or
    // null for the window's client area. Bounds, text, items, enabled state,
    // alignment, auto-size and font come from `design`.
    virtual std::unique_ptr<TTextDriver> CreateLabel(TLabel& control, const TControlDesign& design,
                                                     TControlDriver* parent) = 0;
    virtual std::unique_ptr<TTextDriver> CreateGroupBox(TGroupBox& control,
                                                        const TControlDesign& design,
                                                        TControlDriver* parent) = 0;
    virtual std::unique_ptr<TTextDriver> CreateButton(TButton& control, const TControlDesign& design,
                                                      TControlDriver* parent) = 0;
    virtual std::unique_ptr<TTextDriver> CreateEdit(TEdit& control, const TControlDesign& design,
                                                    TControlDriver* parent) = 0;
    virtual std::unique_ptr<TCheckBoxDriver> CreateCheckBox(TCheckBox& control,
                                                            const TControlDesign& design,
                                                            TControlDriver* parent) = 0;
    virtual std::unique_ptr<TComboBoxDriver> CreateComboBox(TComboBox& control,
                                                            const TControlDesign& design,
                                                            TControlDriver* parent) = 0;
    virtual std::unique_ptr<TProgressBarDriver> CreateProgressBar(TProgressBar& control,
                                                                  const TControlDesign& design,
                                                                  TControlDriver* parent) = 0;

    // Called once when every control exists: `tabChain` is the focus order
    // (TabChain() of the design); its first control gets the focus when the
    // window first becomes active. No other control takes the focus.
    virtual void ControlsCreated(const std::vector<TControl*>& tabChain) = 0;

    virtual std::string Caption() const = 0;
    // Visible and in front of the program's other windows.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual TRect BoundsRect() const = 0;  // outer frame, screen coordinates
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual bool Active() const = 0;
    virtual TControl* ActiveControl() const = 0;
};

class TApplicationDriver {
public:
    virtual ~TApplicationDriver() = default;
    // Starts the toolkit; nothing else of the platform is used before it.
    // Where there is no display to start on, it prints one line saying so
    // on stderr and ends the process with exit code 1.
    virtual void Initialize() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // See TApplication::SetIcon.
    virtual void SetIcon(const std::string& id, std::span<const std::string_view> images) = 0;
    // Handles messages until Terminate(); returns at once after it.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
    // A modal box owned by the application: `caption`, the error icon, one
    // OK button; every window of the program is disabled while it is open
    // and the previously active one is active again afterwards.
    virtual void ShowErrorBox(const std::string& text, const std::string& caption) = 0;
    // The decimal separator of the user's regional settings as the platform
    // reports it, empty when it cannot be read.
    virtual std::string DecimalSeparatorText() = 0;
};

struct TFileDialogRequest {
    bool Save = false;
    std::vector<TFilterEntry> Filter;  // the first entry is shown first
    std::string InitialDir;
    TOpenOptions Options = 0;
    std::string FileName;  // shown in the name box when the dialog opens
};

class TFileDialogDriver {
public:
    virtual ~TFileDialogDriver() = default;
    // Runs the system's dialog modally; no title, no default extension.
    // ofFileMustExist/ofPathMustExist: only an existing file is accepted;
    // ofOverwritePrompt: an existing file must be confirmed. On confirm sets
    // `fileName` to the chosen file's full path and returns true; on cancel
    // returns false and leaves it alone. The neutral side changes the
    // current folder afterwards, so the driver must not rely on it.
    virtual bool Execute(const TFileDialogRequest& request, std::string& fileName) = 0;
};

std::unique_ptr<TApplicationDriver> NewApplicationDriver(TApplication& application);
std::unique_ptr<TFormDriver> NewFormDriver(TForm& form, const TFormDesign& design);
std::unique_ptr<TFileDialogDriver> NewFileDialogDriver();
