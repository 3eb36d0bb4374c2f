// Scroll bars for a form whose client area is smaller than its controls:
// they appear when the controls no longer fit and scroll the controls.
#pragma once

#include <windows.h>

class FormScroller {
public:
    void Attach(HWND form) { form_ = form; }
    // After the client area changed size, or controls were added.
    void Update();
    // WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) with its request.
    void Scroll(int bar, WPARAM request);
    // The client area with the form's own bars counted in: the size the
    // user gave the window, whether or not its controls fit.
    SIZE AreaWithBars() const;

private:
    SIZE ContentExtent() const;
    void ScrollTo(int x, int y);

    HWND form_ = nullptr;
    int x_ = 0;  // how far the controls are scrolled, in pixels
    int y_ = 0;
    bool updating_ = false;
};
