// The standard controls as child windows of the system's own classes.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "driver.h"

// What a control's window knows about itself; its GWLP_USERDATA points here.
struct ControlWindow {
    TControl* control = nullptr;
    HWND hwnd = nullptr;
    std::optional<COLORREF> textColor;  // a label with a colour of its own
};

// The record of the control window `hwnd` itself, or null.
ControlWindow* ControlWindowOf(HWND hwnd);
// The control that `hwnd` is or belongs to (the edit part of a combo box
// belongs to the combo box), or null.
TControl* ControlOfWindow(HWND hwnd);

// Every control driver of this backend has a window.
class Win32Window {
public:
    virtual HWND Handle() const = 0;

protected:
    ~Win32Window() = default;
};

// The window of a control driver made by this backend; null for none.
HWND HandleOf(const TControlDriver* driver);

// How one control window is made.
struct ChildWindowKind {
    const char* className;
    DWORD style;
    DWORD exStyle = 0;
};

// Makes the window of `control` inside `parent` at the design's bounds, in
// `font`, and ties it to its ControlWindow. Throws Exception on failure.
HWND CreateControlWindow(const ChildWindowKind& kind, const TControlDesign& design, HWND parent,
                         HFONT font, ControlWindow& window);

std::unique_ptr<TTextDriver> NewLabelDriver(TLabel& control, const TControlDesign& design,
                                            HWND parent, HFONT font, COLORREF color);
std::unique_ptr<TTextDriver> NewGroupBoxDriver(TGroupBox& control, const TControlDesign& design,
                                               HWND parent, HFONT font);
std::unique_ptr<TTextDriver> NewButtonDriver(TButton& control, const TControlDesign& design,
                                             HWND parent, HFONT font);
std::unique_ptr<TTextDriver> NewEditDriver(TEdit& control, const TControlDesign& design,
                                           HWND parent, HFONT font);
std::unique_ptr<TCheckBoxDriver> NewCheckBoxDriver(TCheckBox& control,
                                                   const TControlDesign& design, HWND parent,
                                                   HFONT font);
std::unique_ptr<TComboBoxDriver> NewComboBoxDriver(TComboBox& control,
                                                   const TControlDesign& design, HWND parent,
                                                   HFONT font);
std::unique_ptr<TProgressBarDriver> NewProgressBarDriver(TProgressBar& control,
                                                         const TControlDesign& design,
                                                         HWND parent);

// The text of any window, as 8-bit text in the process's code page.
std::string WindowText(HWND hwnd);
