// The stored design of the main window.
#include "Unit1.h"
#include "listed_rates.h"

namespace {

using K = TControlKind;

constexpr TControlDesign kControls[] = {
    {.Name = "Label2", .Kind = K::Label, .Left = 0, .Top = 288, .Width = 305, .Height = 17,
     .Text = "Waiting...", .Alignment = TAlignment::taCenter},
    {.Name = "Label3", .Kind = K::Label, .Left = 144, .Top = 176, .Width = 40, .Height = 13,
     .Text = "seconds", .AutoSize = true},
    {.Name = "GroupBox1", .Kind = K::GroupBox, .Left = 2, .Top = 5, .Width = 305, .Height = 49,
     .Text = " Frame Rate ", .TabOrder = 0},
    {.Name = "Label1", .Kind = K::Label, .Parent = "GroupBox1", .Left = 96, .Top = 20,
     .Width = 199, .Height = 13, .Text = "Choose the correct frame rate of the video",
     .AutoSize = true},
    {.Name = "ComboBox1", .Kind = K::ComboBox, .Parent = "GroupBox1", .Left = 16, .Top = 16,
     .Width = 73, .Height = 21, .Text = "25", .Items = kListedRateItems, .ItemHeight = 13,
     .TabOrder = 0},
    {.Name = "GroupBox2", .Kind = K::GroupBox, .Left = 2, .Top = 61, .Width = 305, .Height = 57,
     .Text = " Input File (Lumetta 0.7b) ", .TabOrder = 1},
    {.Name = "Edit1", .Kind = K::Edit, .Parent = "GroupBox2", .Left = 8, .Top = 24, .Width = 257,
     .Height = 21, .TabOrder = 0},
    {.Name = "Button1", .Kind = K::Button, .Parent = "GroupBox2", .Left = 272, .Top = 25,
     .Width = 25, .Height = 17, .Text = "...", .TabOrder = 1, .OnClick = "Button1Click"},
    {.Name = "GroupBox3", .Kind = K::GroupBox, .Left = 2, .Top = 121, .Width = 305, .Height = 49,
     .Text = " Output File (MicroDVD) ", .TabOrder = 2},
    {.Name = "Edit2", .Kind = K::Edit, .Parent = "GroupBox3", .Left = 8, .Top = 16, .Width = 257,
     .Height = 21, .TabOrder = 0},
    {.Name = "Button2", .Kind = K::Button, .Parent = "GroupBox3", .Left = 272, .Top = 17,
     .Width = 25, .Height = 17, .Text = "...", .TabOrder = 1, .OnClick = "Button2Click"},
    {.Name = "Button3", .Kind = K::Button, .Left = 2, .Top = 223, .Width = 233, .Height = 25,
     .Text = "Convert", .TabOrder = 3, .OnClick = "Button3Click"},
    {.Name = "Button4", .Kind = K::Button, .Left = 240, .Top = 223, .Width = 65, .Height = 25,
     .Text = "About...", .TabOrder = 4, .OnClick = "Button4Click"},
    {.Name = "ProgressBar1", .Kind = K::ProgressBar, .Left = 2, .Top = 253, .Width = 305,
     .Height = 25, .TabOrder = 5, .Min = 0, .Max = 100, .Position = 0},
    {.Name = "CheckBox1", .Kind = K::CheckBox, .Left = 2, .Top = 176, .Width = 95, .Height = 17,
     .Text = "Split output after", .TabOrder = 6, .OnClick = "CheckBox1Click"},
    {.Name = "Edit3", .Kind = K::Edit, .Left = 104, .Top = 176, .Width = 33, .Height = 17,
     .TabOrder = 7, .Enabled = false},
    {.Name = "dlgOpen", .Kind = K::OpenDialog,
     .Filter = "Lumetta Files (*.srt)|*.srt|Text Files (*.txt)|*.txt|All files (*.*)|*.*",
     .InitialDir = ".",
     .Options = ofReadOnly | ofHideReadOnly | ofPathMustExist | ofFileMustExist},
    {.Name = "dlgSave", .Kind = K::SaveDialog,
     .Filter = "MicroDVD Files (*.sub)|*.sub|Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
     .InitialDir = ".", .Options = ofOverwritePrompt | ofHideReadOnly},
};

constexpr TFormDesign kDesign = {
    .Name = "Form1",
    .Caption = "Lumetta Converter 0.5a by Dorvik",
    .Left = 215,
    .Top = 217,
    .ClientWidth = 310,
    .ClientHeight = 312,
    .BorderStyle = TBorderStyle::bsDialog,
    .Font = {.Name = "MS Sans Serif", .Size = 8},
    .Controls = kControls,
};

}  // namespace

const TFormDesign& Form1Design() { return kDesign; }
