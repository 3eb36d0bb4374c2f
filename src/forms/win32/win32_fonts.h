// The designs' fonts as GDI fonts, and text measured in them.
#pragma once

#include <windows.h>

#include <string>

#include "design.h"

// A GDI font for `font` at the designs' 96 pixels per inch (8 point is 11
// pixels of character height). The caller deletes it.
HFONT CreateDesignFont(const TFontDesign& font);

COLORREF DesignColor(TColor color);

// The box one line of `text` takes in `font`: its width, and the font's
// line height.
SIZE MeasureText(HFONT font, const std::string& text);

// The face the system actually chose for `font`.
std::string RealisedFace(HFONT font);
