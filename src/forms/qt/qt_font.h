// The window font: the design's own where the system has it, else the first
// close sans-serif in which every caption of the design fits its box.
#pragma once

#include <QFont>
#include <QStyle>

#include "design.h"

QFont ChooseFormFont(const TFormDesign& design, const QStyle& style);

// The form's font with a control's own styles (bold, underline) applied.
QFont ControlFont(const QFont& formFont, const TControlDesign& design);

// Whether `text` fits a control of `kind` that is `width` pixels wide.
bool CaptionFits(TControlKind kind, const QString& text, const QFont& font, int width,
                 const QStyle& style);
