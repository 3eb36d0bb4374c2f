/*
 * Turns font designs into GDI fonts and measures text in them. Measuring selects the font into a
 * screen DC, which FontDC restores and releases on scope exit.
 */
#include "win32_fonts.h"

namespace {

// Sizes in the designs are pixels at 96 dpi, whatever the screen has.
constexpr int kDesignPixelsPerInch = 96;

// A screen DC with `font` selected, released on scope exit.
class FontDC {
public:
    explicit FontDC(HFONT font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, font)) {}
    ~FontDC() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

HFONT CreateDesignFont(const TFontDesign& font) {
    LOGFONTA log{};
    // Points become pixels at 96 per inch, and the negative height asks for character height; 8
    // points gives -MulDiv(8, 96, 72) = -11.
    log.lfHeight = -MulDiv(font.Size, kDesignPixelsPerInch, 72);
    log.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    log.lfUnderline = font.Underline ? TRUE : FALSE;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfOutPrecision = OUT_DEFAULT_PRECIS;
    log.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    log.lfQuality = DEFAULT_QUALITY;
    log.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynA(log.lfFaceName, std::string(font.Name).c_str(), LF_FACESIZE);
    return CreateFontIndirectA(&log);
}

COLORREF DesignColor(TColor color) {
    switch (color) {
    case TColor::clBlue: return RGB(0, 0, 255);
    case TColor::clWindowText: break;
    }
    // Only clBlue is a fixed colour; clWindowText follows the system's window text colour.
    return GetSysColor(COLOR_WINDOWTEXT);
}

SIZE MeasureText(HFONT font, const std::string& text) {
    FontDC dc(font);
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    // The height comes from the font's metrics, not from the extent, so it does not depend on the
    // text.
    size.cy = metrics.tmHeight;
    return size;
}

std::string RealisedFace(HFONT font) {
    FontDC dc(font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc.get(), LF_FACESIZE, face);
    return face;
}
