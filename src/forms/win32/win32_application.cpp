#include "win32_application.h"

#include <commctrl.h>

#include "application.h"
#include "driver.h"
#include "exception.h"
#include "win32_application_modal.h"
#include "form.h"
#include "win32_form.h"

namespace {

constexpr const char* kApplicationClass = "LumettaApplication";
// Posted to the application's window once it has been activated or restored.
constexpr UINT kActivateLastPopup = WM_APP + 1;

HWND applicationWindow = nullptr;

LRESULT CALLBACK ApplicationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* application = reinterpret_cast<TApplication*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_SETTINGCHANGE:
        // Broadcast to every top-level window; this one alone passes it on.
        if (lParam && lstrcmpiA(reinterpret_cast<const char*>(lParam), "intl") == 0) {
            if (application) application->DispatchLocaleChange();
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // The taskbar button or Alt+Tab chose the program: the user means the
        // window they last worked in, or the box open over it. Once this
        // activation, and a restore that brought it, are over.
        if (LOWORD(wParam) != WA_INACTIVE) PostMessageA(hwnd, kActivateLastPopup, 0, 0);
        return 0;
    case kActivateLastPopup:
        // The frontmost of its windows that takes input: with a box open,
        // the box.
        if (GetActiveWindow() != hwnd || IsIconic(hwnd)) return 0;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetWindow(w, GW_OWNER) == hwnd && IsWindowVisible(w) && IsWindowEnabled(w)) {
                SetActiveWindow(w);
                break;
            }
        return 0;
    case WM_SYSCOMMAND:
        // Restoring from the taskbar brings the windows back, not the focus.
        if ((wParam & 0xFFF0) == SC_RESTORE) {
            DefWindowProcA(hwnd, message, wParam, lParam);
            PostMessageA(hwnd, kActivateLastPopup, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Close on the taskbar button's menu: as closing the main form.
        if (application && application->MainForm()) application->MainForm()->DispatchClose();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Win32ApplicationDriver : public TApplicationDriver {
public:
    explicit Win32ApplicationDriver(TApplication& application) : application_(application) {}
    ~Win32ApplicationDriver() override {
        if (applicationWindow) DestroyWindow(applicationWindow);
        applicationWindow = nullptr;
    }

    void Initialize() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);

        WNDCLASSA wc{};
        wc.lpfnWndProc = &ApplicationWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kApplicationClass;
        RegisterClassA(&wc);
        // A box it owns is centred on it: put it in the middle of the screen.
        // No size, so nothing of it shows but its taskbar button, which
        // offers restoring, minimising and closing.
        int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
        applicationWindow =
            CreateWindowExA(0, kApplicationClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            x, y, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        if (!applicationWindow) throw Exception("Cannot create the application window");
        SetWindowLongPtrA(applicationWindow, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(&application_));
    }

    void SetTitle(const std::string& title) override {
        if (applicationWindow) SetWindowTextA(applicationWindow, title.c_str());
    }

    // Windows takes the icon from the executable's resource (see the form
    // class in win32_form.cpp); a desktop id has no meaning there.
    void SetIcon(const std::string&, std::span<const std::string_view>) override {}

    void Run() override {
        running_ = true;
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchLoopMessage(message);
        running_ = false;
    }

    // The loop ends when it reaches the quit message. Without a loop there
    // is nothing to end, and a quit message left waiting would end the next
    // modal loop (a dialog's, a message box's) instead.
    void Terminate() override {
        if (running_) PostQuitMessage(0);
    }

    void ShowErrorBox(const std::string& text, const std::string& caption) override {
        ApplicationModal modal;
        MessageBoxA(applicationWindow, text.c_str(), caption.c_str(),
                    MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
    }

    std::string DecimalSeparatorText() override {
        char separator[16] = {};
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 0)
            return "";
        return separator;
    }

private:
    TApplication& application_;
    bool running_ = false;
};

}  // namespace

HWND ApplicationWindow() { return applicationWindow; }

void ShowApplicationWindow(bool show) {
    if (!applicationWindow) return;
    if (!show)
        ShowWindow(applicationWindow, SW_HIDE);
    else if (IsIconic(applicationWindow))
        ShowWindow(applicationWindow, SW_RESTORE);
    else if (!IsWindowVisible(applicationWindow))
        ShowWindow(applicationWindow, SW_SHOWNOACTIVATE);
}

void DispatchLoopMessage(MSG& message) {
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && Win32FormDriver::OfWindow(root) && IsDialogMessageA(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

std::unique_ptr<TApplicationDriver> NewApplicationDriver(TApplication& application) {
    return std::make_unique<Win32ApplicationDriver>(application);
}

std::unique_ptr<TFormDriver> NewFormDriver(TForm& form, const TFormDesign& design) {
    return std::make_unique<Win32FormDriver>(form, design);
}
