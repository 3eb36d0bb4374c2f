#include "win32_form_scroll.h"

#include <algorithm>

namespace {

constexpr int kLineStep = 8;  // pixels per click on an arrow

SCROLLINFO ScrollInfo(UINT mask) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    return info;
}

int PositionOf(HWND hwnd, int bar) {
    SCROLLINFO info = ScrollInfo(SIF_POS);
    GetScrollInfo(hwnd, bar, &info);
    return info.nPos;
}

// The bar's range covers the controls, its page the visible part.
void SetRange(HWND hwnd, int bar, LONG extent, LONG visible) {
    SCROLLINFO info = ScrollInfo(SIF_RANGE | SIF_PAGE);
    info.nMax = static_cast<int>(extent) - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(visible, 0));
    SetScrollInfo(hwnd, bar, &info, TRUE);
}

}  // namespace

// The right and bottom edges of the controls as designed, that is with the
// scrolling taken out.
SIZE FormScroller::ContentExtent() const {
    SIZE extent{0, 0};
    for (HWND child = GetWindow(form_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, form_, reinterpret_cast<POINT*>(&r), 2);
        extent.cx = std::max<LONG>(extent.cx, r.right + x_);
        extent.cy = std::max<LONG>(extent.cy, r.bottom + y_);
    }
    return extent;
}

SIZE FormScroller::AreaWithBars() const {
    RECT client;
    GetClientRect(form_, &client);
    const LONG style = GetWindowLongA(form_, GWL_STYLE);
    SIZE area{client.right, client.bottom};
    if (style & WS_VSCROLL) area.cx += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) area.cy += GetSystemMetrics(SM_CYHSCROLL);
    return area;
}

void FormScroller::Update() {
    // Showing or hiding a bar resizes the client area, which calls back here.
    if (!form_ || updating_) return;
    updating_ = true;
    // Which bars the controls need is decided on the area without any bar,
    // the same whichever bars show now. A bar takes room from the other
    // direction, so one bar can make the other one needed.
    const SIZE extent = ContentExtent(), area = AreaWithBars();
    bool horizontal = extent.cx > area.cx, vertical = extent.cy > area.cy;
    if (horizontal && !vertical) vertical = extent.cy > area.cy - GetSystemMetrics(SM_CYHSCROLL);
    if (vertical && !horizontal) horizontal = extent.cx > area.cx - GetSystemMetrics(SM_CXVSCROLL);
    // A page that covers the whole range hides its bar.
    SetRange(form_, SB_HORZ, extent.cx, area.cx - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0));
    SetRange(form_, SB_VERT, extent.cy, area.cy - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0));
    // A larger client area may leave less to scroll: the system has moved
    // the thumbs; the controls follow.
    ScrollTo(PositionOf(form_, SB_HORZ), PositionOf(form_, SB_VERT));
    updating_ = false;
}

void FormScroller::Scroll(int bar, WPARAM request) {
    SCROLLINFO info = ScrollInfo(SIF_ALL);
    GetScrollInfo(form_, bar, &info);
    int position = info.nPos;
    switch (LOWORD(request)) {
    case SB_LINEUP: position -= kLineStep; break;
    case SB_LINEDOWN: position += kLineStep; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    int last = std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1);
    position = std::clamp(position, info.nMin, last);
    SCROLLINFO set = ScrollInfo(SIF_POS);
    set.nPos = position;
    SetScrollInfo(form_, bar, &set, TRUE);
    if (bar == SB_HORZ)
        ScrollTo(position, y_);
    else
        ScrollTo(x_, position);
}

void FormScroller::ScrollTo(int x, int y) {
    if (x == x_ && y == y_) return;
    ScrollWindowEx(form_, x_ - x, y_ - y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    x_ = x;
    y_ = y;
}
