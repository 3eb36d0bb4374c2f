// Real input for the behaviour tests: mouse clicks and keys through the
// system's input queue, and waiting until the program has handled them.
#pragma once

#include <windows.h>

#include <functional>

// A left-button click at `point` (screen coordinates); returns once the
// button's release has been handled, with everything it started.
void ClickAt(POINT point);

// Presses and releases `vk`, with Shift held when `shift`; returns once the
// release has been handled.
void PressVirtualKey(WORD vk, bool shift);

// Types one character as the keyboard would.
void TypeCharacter(char c);

// Posts `message` to `hwnd` and returns once it has been handled.
void PostAndWait(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Handles every message that is waiting, paints included.
void HandlePendingMessages();
