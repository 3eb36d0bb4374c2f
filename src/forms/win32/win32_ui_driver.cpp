// The test driver on Win32: real mouse and keyboard input through the
// system's queue, and an answerer for the modal windows.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "application.h"
#include "controls.h"
#include "driver.h"
#include "form.h"
#include "testing/ui_driver.h"
#include "win32_application.h"
#include "win32_controls.h"
#include "win32_fonts.h"
#include "win32_form.h"
#include "win32_ui_input.h"
#include "win32_ui_modal.h"

namespace {

HWND WindowOf(TControl& control) { return HandleOf(&control.Driver()); }
HWND WindowOf(TForm& form) { return static_cast<Win32FormDriver&>(form.Driver()).Handle(); }

POINT MiddleOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

WORD VirtualKey(TKey key) {
    switch (key) {
    case TKey::Enter: return VK_RETURN;
    case TKey::Escape: return VK_ESCAPE;
    case TKey::Tab: return VK_TAB;
    case TKey::Space: return VK_SPACE;
    case TKey::Down: return VK_DOWN;
    }
    return 0;
}

const TControlDesign* DesignOf(TControl& control) {
    for (const TControlDesign& design : control.Form()->Design().Controls)
        if (design.Name == control.Name()) return &design;
    return nullptr;
}

// The room a caption has inside its control, by kind, as the system's
// controls draw them.
int CaptionRoom(TControlKind kind, int width) {
    switch (kind) {
    case TControlKind::Button: return width - 6;         // raised edges and focus frame
    case TControlKind::CheckBox: return width - 13 - 4;  // the box and the gap after it
    case TControlKind::GroupBox: return width - 2 * 8;   // the frame's corners
    case TControlKind::Edit:
    case TControlKind::ComboBox: return width - 6;  // sunken edges, margins
    default: return width;
    }
}

// Every position a progress bar is drawn with, through its window procedure.
struct PaintRecorder {
    HWND bar = nullptr;
    WNDPROC base = nullptr;
    std::vector<int> positions;
};
PaintRecorder recorder;

LRESULT CALLBACK RecordingBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcA(recorder.base, hwnd, message, wParam, lParam);
    if (message == WM_PAINT)
        recorder.positions.push_back(static_cast<int>(SendMessageA(hwnd, PBM_GETPOS, 0, 0)));
    return result;
}

void StopRecording() {
    if (recorder.bar && IsWindow(recorder.bar))
        SetWindowLongPtrA(recorder.bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recorder.base));
    recorder = {};
}

// "de_DE" as the system spells it: "de-DE".
std::wstring SystemLocaleName(const std::string& name) {
    std::wstring wide;
    for (char c : name) wide += c == '_' ? L'-' : static_cast<wchar_t>(c);
    return wide;
}

// The user's settings take the separator of `locale` as it comes, without
// what the user changed (which would be the test's own last change when
// `locale` is the user's locale); "." for a name the system does not know.
void SetUserDecimalSeparator(const std::wstring& locale) {
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(locale.c_str(), LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, separator, 8) <= 0)
        lstrcpyW(separator, L".");
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
}

class Win32UiDriver : public TUiDriver {
public:
    ~Win32UiDriver() override { StopRecording(); }

    void Click(TControl& control) override { ClickAt(MiddleOf(WindowOf(control))); }

    void TypeText(TControl& control, const std::string& text) override {
        control.SetFocus();
        // Typing goes on at the end of what the field holds.
        HWND focus = GetFocus();
        SendMessageA(focus, EM_SETSEL, GetWindowTextLengthA(focus), GetWindowTextLengthA(focus));
        for (char c : text) TypeCharacter(c);
    }

    void PressKey(TControl& control, TKey key) override {
        if (!control.Focused()) control.SetFocus();
        PressVirtualKey(VirtualKey(key), false);
    }

    void CloseByUser(TForm& form) override {
        PostAndWait(WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    void MoveAndResize(TForm& form, int left, int top, int clientWidth, int clientHeight) override {
        HWND hwnd = WindowOf(form);
        // The frame around a client area of that size, scroll bars left out.
        DWORD style = GetWindowLongA(hwnd, GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL);
        RECT r{0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&r, style, FALSE, GetWindowLongA(hwnd, GWL_EXSTYLE));
        SetWindowPos(hwnd, nullptr, left, top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        HandlePendingMessages();
    }

    void QueueFileDialogAnswer(const TFileDialogAnswer& answer) override { modal_.Queue(answer); }
    std::vector<TSeenFileDialog> TakeFileDialogs() override { return modal_.TakeFileDialogs(); }
    std::vector<TSeenMessageBox> TakeMessageBoxes() override { return modal_.TakeMessageBoxes(); }

    TSeenFrame Frame(TForm& form) override {
        const LONG style = GetWindowLongA(WindowOf(form), GWL_STYLE);
        TSeenFrame frame;
        frame.Resizable = style & WS_THICKFRAME;
        frame.MinimizeButton = (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX);
        frame.MaximizeButton = (style & WS_SYSMENU) && (style & WS_MAXIMIZEBOX);
        frame.CloseButton = style & WS_SYSMENU;
        frame.HorizontalScrollBar = style & WS_HSCROLL;
        frame.VerticalScrollBar = style & WS_VSCROLL;
        return frame;
    }

    TForm* FrontForm() override {
        for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
            if (IsWindowVisible(hwnd))
                if (Win32FormDriver* form = Win32FormDriver::OfWindow(hwnd)) return &form->Form();
        return nullptr;
    }

    bool CaptionFits(TControl& control) override {
        HWND hwnd = WindowOf(control);
        auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
        SIZE text = MeasureText(font, WindowText(hwnd));
        const TControlDesign* design = DesignOf(control);
        TRect bounds = control.BoundsRect();
        // A label that sizes itself must still fit the room it was designed with.
        int width = design && design->AutoSize ? design->Width : bounds.Width;
        int height = design && design->AutoSize ? design->Height : bounds.Height;
        return text.cx <= CaptionRoom(control.Kind(), width) && text.cy <= height;
    }

    std::string FontFamily(TControl& control) override {
        auto font = reinterpret_cast<HFONT>(SendMessageA(WindowOf(control), WM_GETFONT, 0, 0));
        return RealisedFace(font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    }

    void RecordPaints(TProgressBar& bar) override {
        StopRecording();
        recorder.bar = WindowOf(bar);
        recorder.base = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            recorder.bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingBarProc)));
    }

    std::vector<int> PaintedPositions() override { return recorder.positions; }

    void ChangeLocale(const std::string& localeName) override {
        SetUserDecimalSeparator(SystemLocaleName(localeName));
        // As the system's settings do: tell every top-level window.
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                            reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG, 2000, nullptr);
        HandlePendingMessages();
    }

    void ProcessEvents() override { HandlePendingMessages(); }

private:
    ModalAnswerer modal_;
};

}  // namespace

namespace {
wchar_t originalSeparator[8] = L".";
}

void PrepareTestPlatform() {
    // Tests change the user's regional settings: every run starts from those
    // of en-US and puts the user's own back when it ends.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, originalSeparator, 8);
    std::atexit([] { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, originalSeparator); });
    SetUserDecimalSeparator(L"en-US");
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

std::unique_ptr<TUiDriver> NewUiDriver() { return std::make_unique<Win32UiDriver>(); }
