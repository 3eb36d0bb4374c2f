// Stored designs: what a form and each of its components look like when the
// form is created. The library turns a design into controls; code never
// positions or sizes a control itself. Designs are constant data: their
// texts and lists refer to storage that outlives every form made from them.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

enum class TControlKind {
    Label,
    GroupBox,
    Edit,
    Button,
    CheckBox,
    ComboBox,
    ProgressBar,
    OpenDialog,  // components without a window: no parent, no bounds
    SaveDialog,
};

enum class TBorderStyle {
    bsSizeable,  // the default frame: resizable, minimise, maximise, close
    bsDialog,    // fixed dialog frame: caption bar with a close button only
};

enum class TAlignment { taLeftJustify, taCenter };

enum class TColor { clWindowText, clBlue };

struct TFontDesign {
    std::string_view Name = "MS Sans Serif";
    int Size = 8;  // points; 11 pixels of character height at 96 dpi
    bool Bold = false;
    bool Underline = false;
    TColor Color = TColor::clWindowText;
};

// Options of the file dialogs, named as the platform names them.
enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofPathMustExist = 1u << 3,
    ofFileMustExist = 1u << 4,
    ofNoChangeDir = 1u << 5,
};
using TOpenOptions = unsigned;

struct TControlDesign {
    std::string_view Name;
    TControlKind Kind = TControlKind::Label;
    std::string_view Parent;  // a group box's name; empty: the form itself

    // Pixels at 96 dpi, relative to the parent's client area.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    std::string_view Text;  // caption of labels, buttons, boxes; text of edits
    std::span<const std::string_view> Items;  // combo box list, in this order
    int ItemHeight = 0;  // combo box list rows; 0: from the font

    // Place among the parent's children in the tab order; -1: none. Labels,
    // group boxes and progress bars never take the focus themselves.
    int TabOrder = -1;
    bool Enabled = true;
    bool AutoSize = false;  // labels: size to the text instead of the box
    TAlignment Alignment = TAlignment::taLeftJustify;
    std::optional<TFontDesign> Font;  // unset: the form's font

    int Min = 0;  // progress bar
    int Max = 100;
    int Position = 0;

    std::string_view OnClick;  // name of the form's handler method; empty: none

    std::string_view Filter;  // file dialogs: "Description|pattern|..."
    std::string_view InitialDir;
    TOpenOptions Options = 0;
};

struct TFormDesign {
    std::string_view Name;
    std::string_view Caption;
    int Left = 0;  // screen position of the outer frame
    int Top = 0;
    // Either the client size or the outer size (frame and caption bar
    // included) is stored; the other pair stays 0.
    int ClientWidth = 0;
    int ClientHeight = 0;
    int Width = 0;
    int Height = 0;
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    TFontDesign Font;
    std::span<const TControlDesign> Controls;  // parents before their children
};

// The controls that can take the focus, in tab order: the form's children by
// TabOrder, a group box standing for its own children in their TabOrder.
// Disabled controls are included; the platform skips them while disabled.
std::vector<const TControlDesign*> TabChain(const TFormDesign& design);

// Throws Exception when a design cannot be built: a duplicate name, a parent
// that is not an earlier group box, a dialog with a parent.
void CheckDesign(const TFormDesign& design);
