// The stored design of the About window. The two blue lines look like links
// but are plain labels: no handler, the ordinary pointer.
#include "Unit2.h"
#include "lumetta_build_info.h"

const TFormDesign& Form2Design() {
    using K = TControlKind;
    const TFontDesign bold{.Bold = true};
    const TFontDesign link{.Underline = true, .Color = TColor::clBlue};
    static const TFormDesign design = {
        .Name = "Form2",
        .Caption = "About Lumetta Converter",
        .Left = 259,
        .Top = 336,
        .Width = 254,
        .Height = 130,
        .BorderStyle = TBorderStyle::bsSizeable,
        .Font = {.Name = "MS Sans Serif", .Size = 8},
        .Controls = {
            {.Name = "Label1", .Kind = K::Label, .Left = 0, .Top = 8, .Width = 241, .Height = 17,
             .Text = "Lumetta --> MicroDVD subtitles converter",
             .Alignment = TAlignment::taCenter, .Font = bold},
            {.Name = "Label2", .Kind = K::Label, .Left = 0, .Top = 24, .Width = 241, .Height = 17,
             .Text = "by Dorvik", .Alignment = TAlignment::taCenter, .Font = bold},
            {.Name = "Label4", .Kind = K::Label, .Left = 0, .Top = 64, .Width = 241, .Height = 13,
             .Text = lumetta_build::kAboutHomepage, .Alignment = TAlignment::taCenter,
             .Font = link},
            {.Name = "Label3", .Kind = K::Label, .Left = 0, .Top = 80, .Width = 241, .Height = 17,
             .Text = lumetta_build::kAboutContact, .Alignment = TAlignment::taCenter, .Font = link},
        }};
    return design;
}
