// The stored design of the About window. The two blue lines look like links
// but are plain labels: no handler, the ordinary pointer.
#include "Unit2.h"
#include "lumetta_build_info.h"

namespace {

using K = TControlKind;

constexpr TFontDesign kBold{.Bold = true};
constexpr TFontDesign kLink{.Underline = true, .Color = TColor::clBlue};

constexpr TControlDesign kControls[] = {
    {.Name = "Label1", .Kind = K::Label, .Left = 0, .Top = 8, .Width = 241, .Height = 17,
     .Text = "Lumetta --> MicroDVD subtitles converter", .Alignment = TAlignment::taCenter,
     .Font = kBold},
    {.Name = "Label2", .Kind = K::Label, .Left = 0, .Top = 24, .Width = 241, .Height = 17,
     .Text = "by Dorvik", .Alignment = TAlignment::taCenter, .Font = kBold},
    {.Name = "Label4", .Kind = K::Label, .Left = 0, .Top = 64, .Width = 241, .Height = 13,
     .Text = lumetta_build::kAboutHomepage, .Alignment = TAlignment::taCenter,
     .Font = kLink},
    {.Name = "Label3", .Kind = K::Label, .Left = 0, .Top = 80, .Width = 241, .Height = 17,
     .Text = lumetta_build::kAboutContact, .Alignment = TAlignment::taCenter, .Font = kLink},
};

constexpr TFormDesign kDesign = {
    .Name = "Form2",
    .Caption = "About Lumetta Converter",
    .Left = 259,
    .Top = 336,
    .Width = 254,
    .Height = 130,
    .BorderStyle = TBorderStyle::bsSizeable,
    .Font = {.Name = "MS Sans Serif", .Size = 8},
    .Controls = kControls,
};

}  // namespace

const TFormDesign& Form2Design() { return kDesign; }
