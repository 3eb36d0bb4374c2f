// The application's side of the Win32 backend: its own hidden window and
// the message loop's dispatch.
#pragma once

#include <windows.h>

// The application's window: never shown, it owns the forms other than the
// main form and the application's error box, carries the title,
// and receives the system's broadcasts (a change of the regional settings).
// Null before TApplication::Initialize().
HWND ApplicationWindow();

// Hands one message on as the program's loop does: the keys that move
// between controls go to the dialog manager of the form they are meant for.
void DispatchLoopMessage(MSG& message);
