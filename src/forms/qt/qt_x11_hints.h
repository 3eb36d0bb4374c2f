// What an X11 window manager reads from a window and Qt does not set as the
// designs need: the functions a fixed frame offers, the icon name, and the
// taskbar entry.
#pragma once

#include <QString>
#include <QWidget>

// Offers only moving and closing: no resizing, minimising or maximising.
// Qt always offers resizing; this replaces its hints. Call it after Qt made
// the window's hints (it does on creating the native window) and before
// the window is mapped. Does nothing off X11.
void SetX11FixedFrameHints(QWidget& window);

// The name a taskbar or an icon shows for the window (WM_ICON_NAME and
// _NET_WM_ICON_NAME). Does nothing off X11.
void SetX11IconName(QWidget& window, const QString& name);

// No taskbar entry of its own (_NET_WM_STATE_SKIP_TASKBAR), kept with the
// states already asked for. Call it before the window is mapped, each time:
// a window manager forgets the states of a window that is hidden. Does
// nothing off X11.
void SetX11SkipTaskbar(QWidget& window);
