#include "qt_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <optional>
#include <string>

#include "qt_text.h"

namespace {

// Closest to the design's bitmap font first; metric-compatible cuts of
// Arial before the wider DejaVu.
const char* const kFallbacks[] = {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial",
                                  "Nimbus Sans", "DejaVu Sans"};

int PixelSize(const TFontDesign& font) { return (font.Size * 96 + 36) / 72; }

bool DesignFits(const TFormDesign& design, const QFont& formFont, const QStyle& style) {
    for (const TControlDesign& control : design.Controls) {
        const QFont font = ControlFont(formFont, control);
        if (!CaptionFits(control.Kind, ToQt(control.Text), font, control.Width, style))
            return false;
        for (std::string_view item : control.Items)
            if (!CaptionFits(control.Kind, ToQt(item), font, control.Width, style)) return false;
    }
    return true;
}

QFont Font(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont ChooseFittingFont(const TFormDesign& design, const QStyle& style) {
    const QStringList installed = QFontDatabase::families();
    QStringList candidates{ToQt(design.Font.Name)};
    for (const char* name : kFallbacks) candidates << name;
    QStringList families;
    for (const QString& name : candidates)
        if (installed.contains(name, Qt::CaseInsensitive) && !families.contains(name)) families << name;

    // Keep the design's size while any family fits; shrink only when none does.
    const int designed = PixelSize(design.Font);
    for (int pixels = designed; pixels >= designed - 2; --pixels)
        for (const QString& family : families) {
            QFont font = Font(family, pixels);
            if (DesignFits(design, font, style)) return font;
        }
    return Font(families.isEmpty() ? QString("Sans Serif") : families.first(), designed);
}

}  // namespace

QFont ChooseFormFont(const TFormDesign& design, const QStyle& style) {
    // One font for the whole program where it can be: a later window takes
    // the earlier choice when its captions fit in it too.
    static std::optional<QFont> earlier;
    static std::string earlierFor;
    const std::string wanted = std::string(design.Font.Name) + "/" + std::to_string(design.Font.Size);
    if (earlier && earlierFor == wanted && DesignFits(design, *earlier, style)) return *earlier;
    earlier = ChooseFittingFont(design, style);
    earlierFor = wanted;
    return *earlier;
}

QFont ControlFont(const QFont& formFont, const TControlDesign& design) {
    QFont font = formFont;
    if (design.Font) {
        font.setBold(design.Font->Bold);
        font.setUnderline(design.Font->Underline);
    }
    return font;
}

bool CaptionFits(TControlKind kind, const QString& text, const QFont& font, int width,
                 const QStyle& style) {
    if (text.isEmpty()) return true;
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    int room = width;
    switch (kind) {
    case TControlKind::CheckBox:
        room -= style.pixelMetric(QStyle::PM_IndicatorWidth) +
                style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        break;
    case TControlKind::Button: room -= 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth) + 2; break;
    case TControlKind::GroupBox: room -= 16; break;  // the frame line's ends on both sides
    case TControlKind::ComboBox:
        room -= style.pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
        break;
    case TControlKind::Edit: room -= 6; break;
    default: break;
    }
    return advance <= room;
}
