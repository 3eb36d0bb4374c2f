#include "win32_application.h"

#include <commctrl.h>

#include "application.h"
#include "driver.h"
#include "exception.h"
#include "win32_application_modal.h"
#include "win32_form.h"

namespace {

constexpr const char* kApplicationClass = "LumettaApplication";

HWND applicationWindow = nullptr;

LRESULT CALLBACK ApplicationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Broadcast to every top-level window; this one alone passes it on.
    if (message == WM_SETTINGCHANGE && lParam &&
        lstrcmpiA(reinterpret_cast<const char*>(lParam), "intl") == 0) {
        auto* application =
            reinterpret_cast<TApplication*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (application) application->DispatchLocaleChange();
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
        int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
        applicationWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kApplicationClass, "", WS_POPUP, x,
                                            y, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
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
