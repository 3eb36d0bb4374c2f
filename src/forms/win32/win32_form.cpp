/*
 * Drives each form as a top-level window of one registered class, owned by the application's
 * window. The window procedure finds the driver through the pointer passed at creation and stored
 * in GWLP_USERDATA. It routes commands, label colours, Tab moves, activation and scrolling to that
 * driver. ControlsCreated runs once the form's controls exist; it marks their tab stops and orders
 * their windows. Focus is then saved when the form is deactivated and restored when it is
 * activated. A file-scope list holds each live driver so forms can be found by window.
 */
#include "win32_form.h"

#include <algorithm>

#include "application.h"
#include "controls.h"
#include "exception.h"
#include "form.h"
#include "win32_application.h"
#include "win32_controls.h"
#include "win32_fonts.h"

namespace {

constexpr const char* kFormClass = "LumettaForm";

// Each driver adds itself in its constructor and removes itself in its destructor.
std::vector<Win32FormDriver*> forms;

struct FrameStyle {
    DWORD style;
    DWORD exStyle;
};

// Every border style other than bsDialog gets a sizable overlapped frame.
FrameStyle FrameOf(TBorderStyle border) {
    if (border == TBorderStyle::bsDialog)
        return {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME};
    return {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_WINDOWEDGE};
}

// Entering an edit field from the keyboard selects its text, as in dialogs.
void SelectAllOnEntry(HWND focus) {
    // Only windows that report DLGC_HASSETSEL, such as edit controls, get EM_SETSEL from 0 to -1,
    // which selects all their text.
    if (focus && (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageA(focus, EM_SETSEL, 0, -1);
}

// The window of the control that `hwnd` is or belongs to.
HWND ControlHandle(HWND hwnd) {
    TControl* control = ControlOfWindow(hwnd);
    return control ? HandleOf(&control->Driver()) : nullptr;
}

}  // namespace

Win32FormDriver::Win32FormDriver(TForm& form, const TFormDesign& design)
    : form_(form), design_(design) {
    RegisterClassOnce();
    FrameStyle frame = FrameOf(design.BorderStyle);
    // Owned by the application's window, which holds the taskbar button.
    HWND owner = ApplicationWindow();
    int width = design.Width, height = design.Height;
    // A client size, when either side is given, takes the place of Width and Height, and the frame
    // is added around it. A side left at zero gives a client of zero on that side.
    if (design.ClientWidth > 0 || design.ClientHeight > 0) {
        RECT r{0, 0, design.ClientWidth, design.ClientHeight};
        AdjustWindowRectEx(&r, frame.style, FALSE, frame.exStyle);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    // this reaches WM_NCCREATE as lpCreateParams, so messages sent during creation already find
    // the driver.
    hwnd_ = CreateWindowExA(frame.exStyle, kFormClass, std::string(design.Caption).c_str(), frame.style,
                            design.Left, design.Top, width, height, owner, nullptr,
                            GetModuleHandleA(nullptr), this);
    if (!hwnd_) throw Exception("Cannot create the window " + std::string(design.Name));
    scroller_.Attach(hwnd_);
    forms.push_back(this);
}

Win32FormDriver::~Win32FormDriver() {
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (IsWindow(hwnd_)) {
        // Clearing the user data first sends any messages during destruction to DefWindowProcA
        // instead of to this driver.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (auto& [design, font] : fonts_) DeleteObject(font);
}

void Win32FormDriver::RegisterClassOnce() {
    // The static initialiser runs once. A failed registration is remembered, and every later form
    // throws.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &Win32FormDriver::WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        // The executable's own icon (resource 1), else the system's.
        wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
        if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFormClass;
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered) throw Exception("Cannot register the window class of the forms");
}

const std::vector<Win32FormDriver*>& Win32FormDriver::All() { return forms; }

Win32FormDriver* Win32FormDriver::OfWindow(HWND hwnd) {
    for (Win32FormDriver* form : forms)
        if (form->hwnd_ == hwnd) return form;
    return nullptr;
}

// The dialog manager walks the tab stops in the order of the windows among
// their siblings, descending into group boxes: put each window, and the
// group boxes that hold it, in the chain's order.
void Win32FormDriver::PlaceInTabOrder(TControl* control, std::vector<TControl*>& placed) {
    // Controls already placed are skipped; a group box, for example, is placed along with its
    // first child.
    if (std::find(placed.begin(), placed.end(), control) != placed.end()) return;
    // The parent goes to the bottom of its own siblings before the child does. As a result,
    // windows end up in the order in which the chain first reaches them.
    if (control->Parent()) PlaceInTabOrder(control->Parent(), placed);
    SetWindowPos(HandleOf(&control->Driver()), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    placed.push_back(control);
}

// Every control in the chain gets WS_TABSTOP. Their windows are kept in tabChain_, which
// RestoreFocus falls back on.
void Win32FormDriver::ControlsCreated(const std::vector<TControl*>& tabChain) {
    std::vector<TControl*> placed;
    for (TControl* control : tabChain) {
        HWND hwnd = HandleOf(&control->Driver());
        SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_TABSTOP);
        PlaceInTabOrder(control, placed);
        tabChain_.push_back(hwnd);
    }
    scroller_.Update();
}

void Win32FormDriver::RestoreFocus() {
    HWND target = savedFocus_;
    // Saved focus is used only while it is still a live, enabled, visible child of this form.
    // Otherwise focus goes to the first enabled, visible window of the tab chain.
    if (!target || !IsWindow(target) || !IsChild(hwnd_, target) || !IsWindowEnabled(target) ||
        !IsWindowVisible(target)) {
        target = nullptr;
        for (HWND candidate : tabChain_)
            if (IsWindowEnabled(candidate) && IsWindowVisible(candidate)) {
                target = candidate;
                break;
            }
    }
    if (!target) return;
    SetFocus(target);
    // Text is selected only when the form takes focus for the first time.
    if (!focusedOnce_) SelectAllOnEntry(GetFocus());
    focusedOnce_ = true;
}

// WM_NEXTDLGCTL, which the dialog manager sends for Tab and Shift+Tab.
void Win32FormDriver::MoveFocus(WPARAM wParam, LPARAM lParam) {
    HWND target;
    // A non-zero low word means wParam is the window to focus. Otherwise wParam chooses the
    // direction, and non-zero means backwards.
    if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
    } else {
        // The search starts from the control that owns the focus, so focus in a combo box's edit
        // part counts as the combo box.
        HWND current = ControlHandle(GetFocus());
        target = GetNextDlgTabItem(hwnd_, current, wParam != 0);
    }
    if (!target) return;
    SetFocus(target);
    SelectAllOnEntry(GetFocus());
}

bool Win32FormDriver::HandleCommand(WPARAM wParam, LPARAM lParam) {
    // Only BN_CLICKED from a control window is taken; anything else, lParam zero included, returns
    // false.
    if (!lParam || HIWORD(wParam) != BN_CLICKED) return false;
    TControl* control = ControlOfWindow(reinterpret_cast<HWND>(lParam));
    if (!control) return false;
    // A click from any other kind of control is still consumed but not dispatched.
    if (control->Kind() == TControlKind::Button || control->Kind() == TControlKind::CheckBox)
        control->DispatchClick();
    return true;
}

// A label with a colour of its own gets that colour on the button-face background and brush. Other
// statics get the default handling.
LRESULT Win32FormDriver::ColorStatic(HDC dc, HWND control) {
    ControlWindow* window = ControlWindowOf(control);
    if (!window || !window->textColor)
        return DefWindowProcA(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    SetTextColor(dc, *window->textColor);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK Win32FormDriver::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // WM_NCCREATE is the message that carries the create params. Messages before it, and after the
    // destructor clears the user data, find no driver and go to the default procedure.
    if (message == WM_NCCREATE) {
        auto* created = static_cast<Win32FormDriver*>(
            reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        created->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Win32FormDriver*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->hwnd_) return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT Win32FormDriver::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The form decides: the main form ends the program, others hide.
        form_.DispatchClose();
        return 0;
    case WM_COMMAND:
        if (HandleCommand(wParam, lParam)) return 0;
        break;  // IDOK and IDCANCEL from Enter and Escape: nothing to press
    case WM_CTLCOLORSTATIC:
        return ColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_NEXTDLGCTL:
        MoveFocus(wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // Deactivation remembers the focused child. Activation restores it unless the high word
        // shows the form is minimised.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus)) savedFocus_ = focus;
        } else if (!HIWORD(wParam)) {  // not while minimised
            RestoreFocus();
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    case WM_SIZE:
        scroller_.Update();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam == 0) {  // the form's own bars, not a scroll bar control
            scroller_.Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
            return 0;
        }
        break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

std::string Win32FormDriver::Caption() const { return WindowText(hwnd_); }

// A minimised form is restored rather than just shown, then raised and activated; the main form
// brings the taskbar button with it.
void Win32FormDriver::Show() {
    if (Application->MainForm() == &form_) ShowApplicationWindow(true);
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
}

void Win32FormDriver::Hide() {
    ShowWindow(hwnd_, SW_HIDE);
    if (Application->MainForm() == &form_) ShowApplicationWindow(false);
}
bool Win32FormDriver::Visible() const { return IsWindowVisible(hwnd_) != 0; }

TRect Win32FormDriver::BoundsRect() const {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The client size includes any room taken by the form's scroll bars.
int Win32FormDriver::ClientWidth() const { return scroller_.AreaWithBars().cx; }
int Win32FormDriver::ClientHeight() const { return scroller_.AreaWithBars().cy; }

bool Win32FormDriver::Active() const { return GetActiveWindow() == hwnd_; }

TControl* Win32FormDriver::ActiveControl() const {
    // While the form is inactive, the focus saved at deactivation stands for the current focus.
    HWND focus = Active() ? GetFocus() : savedFocus_;
    return focus && IsChild(hwnd_, focus) ? ControlOfWindow(focus) : nullptr;
}
