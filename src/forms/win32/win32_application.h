// The application's side of the Win32 backend: its own hidden window and
// the message loop's dispatch.
#pragma once

#include <windows.h>

// The application's window: of no size, it carries the title and the
// program's one taskbar button, owns every form and the application's
// error box (so minimising it from the taskbar hides them all and restoring
// it brings them back), and receives the system's broadcasts (a change of
// the regional settings). Null before TApplication::Initialize().
HWND ApplicationWindow();

// The taskbar button shows while the main form does; showing restores the
// application when it is minimised.
void ShowApplicationWindow(bool show);

// Hands one message on as the program's loop does: the keys that move
// between controls go to the dialog manager of the form they are meant for.
void DispatchLoopMessage(MSG& message);
