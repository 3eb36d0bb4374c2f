#include "win32_ui_input.h"

#include <gtest/gtest.h>

#include "win32_application.h"

namespace {

// Longest wait for the program to take an input event.
constexpr DWORD kInputTimeoutMs = 10000;

// Counts the input messages the thread takes out of its queue, whichever
// loop takes them (a modal dialog's own loop too).
struct InputWatch {
    HHOOK hook = nullptr;
    long buttonUps = 0;
    long keyUps = 0;
    long posted = 0;
};
InputWatch watch;

// A thread message that marks a place in the queue.
constexpr UINT kPostedMarker = WM_APP + 0x3A1;

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        if (message.message == WM_LBUTTONUP) ++watch.buttonUps;
        if (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) ++watch.keyUps;
        if (message.message == kPostedMarker && message.hwnd == nullptr) ++watch.posted;
    }
    return CallNextHookEx(watch.hook, code, wParam, lParam);
}

void EnsureHook() {
    if (!watch.hook)
        watch.hook = SetWindowsHookExA(WH_GETMESSAGE, &GetMessageHook, nullptr, GetCurrentThreadId());
}

// Runs the program's loop until `counter` has passed `target`, then drains.
void LoopUntil(const long& counter, long target, const char* what) {
    DWORD start = GetTickCount();
    while (counter < target) {
        if (GetTickCount() - start > kInputTimeoutMs) {
            ADD_FAILURE() << "the program did not take the " << what;
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        HandlePendingMessages();
    }
    HandlePendingMessages();
}

void Send(INPUT* inputs, UINT count) {
    if (SendInput(count, inputs, sizeof(INPUT)) != count) ADD_FAILURE() << "SendInput refused";
}

INPUT Key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

void HandlePendingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;  // a test may close the main form
        if (message.message == kPostedMarker && message.hwnd == nullptr) continue;
        DispatchLoopMessage(message);
    }
}

void ClickAt(POINT point) {
    EnsureHook();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(point.x, 65535, width - 1);
        input.mi.dy = MulDiv(point.y, 65535, height - 1);
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    long target = watch.buttonUps + 1;
    Send(inputs, 3);
    LoopUntil(watch.buttonUps, target, "mouse click");
}

void PressVirtualKey(WORD vk, bool shift) {
    EnsureHook();
    INPUT inputs[4];
    UINT count = 0;
    if (shift) inputs[count++] = Key(VK_SHIFT, false);
    inputs[count++] = Key(vk, false);
    inputs[count++] = Key(vk, true);
    if (shift) inputs[count++] = Key(VK_SHIFT, true);
    long target = watch.keyUps + (shift ? 2 : 1);
    Send(inputs, count);
    LoopUntil(watch.keyUps, target, "key");
}

void TypeCharacter(char c) {
    SHORT scan = VkKeyScanA(c);
    if (scan == -1) {
        ADD_FAILURE() << "no key types '" << c << "'";
        return;
    }
    PressVirtualKey(LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
}

void PostAndWait(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EnsureHook();
    PostMessageA(hwnd, message, wParam, lParam);
    // Posted messages are taken in order: once the marker arrives, the
    // message before it has been handled.
    long target = watch.posted + 1;
    PostThreadMessageA(GetCurrentThreadId(), kPostedMarker, 0, 0);
    LoopUntil(watch.posted, target, "posted message");
}
