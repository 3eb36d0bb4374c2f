// A form as a top-level window of its own class, with the keyboard handling
// of a dialog: Tab and Shift+Tab walk the tab order, Enter and Escape press
// nothing.
#pragma once

#include <windows.h>

#include <vector>

#include "driver.h"
#include "win32_form_scroll.h"

// The form's top-level window and the source of its controls' drivers. Each Create* call puts the
// new control in the window of its parent driver, or in the form's own window when that parent
// gives none. FontFor, ColorFor and ParentWindow supply those choices.
class Win32FormDriver : public TFormDriver {
public:
    Win32FormDriver(TForm& form, const TFormDesign& design);
    ~Win32FormDriver() override;

    std::unique_ptr<TTextDriver> CreateLabel(TLabel& control, const TControlDesign& design,
                                             TControlDriver* parent) override;
    std::unique_ptr<TTextDriver> CreateGroupBox(TGroupBox& control, const TControlDesign& design,
                                                TControlDriver* parent) override;
    std::unique_ptr<TTextDriver> CreateButton(TButton& control, const TControlDesign& design,
                                              TControlDriver* parent) override;
    std::unique_ptr<TTextDriver> CreateEdit(TEdit& control, const TControlDesign& design,
                                            TControlDriver* parent) override;
    std::unique_ptr<TCheckBoxDriver> CreateCheckBox(TCheckBox& control,
                                                    const TControlDesign& design,
                                                    TControlDriver* parent) override;
    std::unique_ptr<TComboBoxDriver> CreateComboBox(TComboBox& control,
                                                    const TControlDesign& design,
                                                    TControlDriver* parent) override;
    std::unique_ptr<TProgressBarDriver> CreateProgressBar(TProgressBar& control,
                                                          const TControlDesign& design,
                                                          TControlDriver* parent) override;
    // Receives the form's controls in the order that the parameter names tabChain.
    void ControlsCreated(const std::vector<TControl*>& tabChain) override;

    std::string Caption() const override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    TRect BoundsRect() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    bool Active() const override;
    TControl* ActiveControl() const override;

    HWND Handle() const { return hwnd_; }
    TForm& Form() const { return form_; }

    // Every form window that exists, oldest first.
    static const std::vector<Win32FormDriver*>& All();
    // The form whose window is `hwnd`, or null.
    static Win32FormDriver* OfWindow(HWND hwnd);

private:
    static void RegisterClassOnce();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleCommand(WPARAM wParam, LPARAM lParam);
    LRESULT ColorStatic(HDC dc, HWND control);
    void MoveFocus(WPARAM wParam, LPARAM lParam);
    void RestoreFocus();
    void PlaceInTabOrder(TControl* control, std::vector<TControl*>& placed);

    // Gives the window that a child control is created in.
    HWND ParentWindow(TControlDriver* parent) const;
    // Returns a font handle that can be shared. Designs that ask for the same font get the same
    // handle, kept in fonts_.
    HFONT FontFor(const TControlDesign& design);
    COLORREF ColorFor(const TControlDesign& design) const;

    // form_ and design_ are references, so the form and its design must outlive this driver.
    TForm& form_;
    const TFormDesign& design_;
    HWND hwnd_ = nullptr;
    // Holds one entry per distinct font design, searched in order by FontFor, so it grows only
    // when a design asks for a font not yet made.
    std::vector<std::pair<TFontDesign, HFONT>> fonts_;
    std::vector<HWND> tabChain_;
    HWND savedFocus_ = nullptr;  // where the focus was when the form was last left
    bool focusedOnce_ = false;
    // Update does nothing until Attach has given the scroller this form's window.
    FormScroller scroller_;
};
