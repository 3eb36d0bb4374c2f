// The controls of a form: each made in its parent's window, in the font and
// colour of its design.
#include "win32_form.h"

#include "win32_controls.h"
#include "win32_fonts.h"

namespace {

// Colour takes part in the match, so two designs that differ only in colour each get their own
// font handle.
bool SameFont(const TFontDesign& a, const TFontDesign& b) {
    return a.Name == b.Name && a.Size == b.Size && a.Bold == b.Bold &&
           a.Underline == b.Underline && a.Color == b.Color;
}

}  // namespace

// When HandleOf gives no window for the parent, the control goes directly into the form's window.
HWND Win32FormDriver::ParentWindow(TControlDriver* parent) const {
    HWND handle = HandleOf(parent);
    return handle ? handle : hwnd_;
}

// The control's own font design wins; without one, the form's design is used. For example, two
// labels with no font of their own both match design_.Font: the first call creates the handle and
// caches it, and the second returns that same handle.
HFONT Win32FormDriver::FontFor(const TControlDesign& design) {
    const TFontDesign& wanted = design.Font ? *design.Font : design_.Font;
    for (auto& [font, handle] : fonts_)
        if (SameFont(font, wanted)) return handle;
    HFONT handle = CreateDesignFont(wanted);
    fonts_.emplace_back(wanted, handle);
    return handle;
}

// Takes the colour from the same design FontFor picks, so a control's text colour and its font
// always come from one place.
COLORREF Win32FormDriver::ColorFor(const TControlDesign& design) const {
    return DesignColor(design.Font ? design.Font->Color : design_.Font.Color);
}

std::unique_ptr<TTextDriver> Win32FormDriver::CreateLabel(TLabel& control,
                                                          const TControlDesign& design,
                                                          TControlDriver* parent) {
    // Of all the controls, only labels are given a colour here.
    return NewLabelDriver(control, design, ParentWindow(parent), FontFor(design),
                          ColorFor(design));
}

std::unique_ptr<TTextDriver> Win32FormDriver::CreateGroupBox(TGroupBox& control,
                                                             const TControlDesign& design,
                                                             TControlDriver* parent) {
    return NewGroupBoxDriver(control, design, ParentWindow(parent), FontFor(design));
}

std::unique_ptr<TTextDriver> Win32FormDriver::CreateButton(TButton& control,
                                                           const TControlDesign& design,
                                                           TControlDriver* parent) {
    return NewButtonDriver(control, design, ParentWindow(parent), FontFor(design));
}

std::unique_ptr<TTextDriver> Win32FormDriver::CreateEdit(TEdit& control,
                                                         const TControlDesign& design,
                                                         TControlDriver* parent) {
    return NewEditDriver(control, design, ParentWindow(parent), FontFor(design));
}

std::unique_ptr<TCheckBoxDriver> Win32FormDriver::CreateCheckBox(TCheckBox& control,
                                                                 const TControlDesign& design,
                                                                 TControlDriver* parent) {
    return NewCheckBoxDriver(control, design, ParentWindow(parent), FontFor(design));
}

std::unique_ptr<TComboBoxDriver> Win32FormDriver::CreateComboBox(TComboBox& control,
                                                                 const TControlDesign& design,
                                                                 TControlDriver* parent) {
    return NewComboBoxDriver(control, design, ParentWindow(parent), FontFor(design));
}

std::unique_ptr<TProgressBarDriver> Win32FormDriver::CreateProgressBar(
    TProgressBar& control, const TControlDesign& design, TControlDriver* parent) {
    // A progress bar is given neither font nor colour, only the window it goes in.
    return NewProgressBarDriver(control, design, ParentWindow(parent));
}
