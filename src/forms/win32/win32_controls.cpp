/*
 * Builds each standard control as a child window of a system class and wraps it in a driver that
 * reads and writes the window's state on demand, keeping no copy of it. CreateControlWindow makes
 * the window and stores the address of the driver's ControlWindow record in GWLP_USERDATA;
 * ControlWindowOf and ControlOfWindow read that record back to map a window to its control. The
 * New factories create the driver, then send any setup messages that need the window to exist.
 * Group boxes get a replacement window procedure that passes their children's notifications on to
 * the top-level form.
 */
#include "win32_controls.h"

#include <commctrl.h>

#include <vector>

#include "controls.h"
#include "exception.h"
#include "win32_fonts.h"

namespace {

// Child window ids start above IDOK and IDCANCEL, which the dialog keys
// (Enter, Escape) send to a form; no control answers to them.
int nextControlId = 100;

// Shared by the controls that only have a text.
template <class Interface>
class Win32Control : public Interface, public Win32Window {
public:
    // window_ gets its control before CreateControlWindow ties the new window to window_, so any
    // later lookup through the window finds the control.
    Win32Control(TControl& control, const ChildWindowKind& kind, const TControlDesign& design,
                 HWND parent, HFONT font) {
        window_.control = &control;
        CreateControlWindow(kind, design, parent, font, window_);
    }
    // IsWindow covers a window that was already destroyed, for instance together with its parent.
    ~Win32Control() override {
        if (IsWindow(window_.hwnd)) DestroyWindow(window_.hwnd);
    }

    HWND Handle() const override { return window_.hwnd; }

    // GetWindowRect gives screen coordinates; mapping both corners (the RECT read as two POINTs)
    // into the parent gives bounds relative to it. For example, 300,200 to 375,223 on screen under
    // a parent client origin of 250,150 becomes left 50, top 50, width 75, height 23.
    TRect BoundsRect() const override {
        RECT r;
        GetWindowRect(window_.hwnd, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(window_.hwnd), reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    bool Enabled() const override { return IsWindowEnabled(window_.hwnd) != 0; }
    void SetEnabled(bool enabled) override { EnableWindow(window_.hwnd, enabled); }
    // Focus on a child window, such as the edit part inside a combo box, also counts as focus on
    // this control.
    bool Focused() const override {
        HWND focus = GetFocus();
        return focus && (focus == window_.hwnd || IsChild(window_.hwnd, focus));
    }
    void SetFocus() override { ::SetFocus(window_.hwnd); }

protected:
    ControlWindow window_;
};

template <class Interface>
class Win32TextControl : public Win32Control<Interface> {
public:
    using Win32Control<Interface>::Win32Control;
    std::string Text() const override { return WindowText(this->window_.hwnd); }
    void SetText(const std::string& text) override {
        SetWindowTextA(this->window_.hwnd, text.c_str());
    }
};

using PlainTextControl = Win32TextControl<TTextDriver>;

// A label that sizes itself to its text keeps doing so when the text changes.
class LabelDriver : public PlainTextControl {
public:
    // The colour goes into the record that the form's WM_CTLCOLORSTATIC handler reads. The size is
    // fitted as soon as the window holds the design's text.
    LabelDriver(TLabel& control, const TControlDesign& design, HWND parent, HFONT font,
                COLORREF color)
        : PlainTextControl(control, KindFor(design), design, parent, font),
          autoSize_(design.AutoSize),
          font_(font) {
        window_.textColor = color;
        FitToText();
    }
    // The resize comes after the new text is in the window, because FitToText measures the Text()
    // it reads back.
    void SetText(const std::string& text) override {
        PlainTextControl::SetText(text);
        FitToText();
    }

private:
    // Only taCenter is centred; every other alignment gets the left-aligned, unwrapped style.
    static ChildWindowKind KindFor(const TControlDesign& design) {
        // One line, never wrapped; "&" is shown, not taken as a key mark.
        DWORD align = design.Alignment == TAlignment::taCenter ? SS_CENTER : SS_LEFTNOWORDWRAP;
        return {"STATIC", align | SS_NOPREFIX};
    }
    // The top-left corner stays put. The width becomes the text's extent, and the height becomes
    // the font's line height rather than the design's height.
    void FitToText() {
        if (!autoSize_) return;
        SIZE size = MeasureText(font_, Text());
        SetWindowPos(window_.hwnd, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool autoSize_;
    HFONT font_;
};

// A group box holds controls of its own; what they report to their parent
// goes on to the form, which handles the form's controls in one place.
WNDPROC groupBoxBaseProc = nullptr;

// Messages not handled here go to the BUTTON procedure saved when the window was subclassed.
LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        // The system's group box draws only its frame; as a parent it has
        // to paint the face behind its controls itself.
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // GA_ROOT reaches the top-level form even through nested group boxes, so clicks and
        // colours of controls inside a group box are handled by the form's procedure, and its
        // answer is returned as it is.
        return SendMessageA(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    }
    return CallWindowProcA(groupBoxBaseProc, hwnd, message, wParam, lParam);
}

class CheckBoxDriver : public Win32TextControl<TCheckBoxDriver> {
public:
    using Win32TextControl::Win32TextControl;
    // An indeterminate state, if one were ever set, reads as unchecked.
    bool Checked() const override {
        return SendMessageA(window_.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void SetChecked(bool checked) override {
        SendMessageA(window_.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
};

class ComboBoxDriver : public Win32TextControl<TComboBoxDriver> {
public:
    using Win32TextControl::Win32TextControl;
    // Each item's length is read first. The buffer gets one extra byte for the terminator
    // CB_GETLBTEXT writes and is then cut back to the length; a 5-character item uses a 6-byte
    // buffer resized to 5.
    std::vector<std::string> Items() const override {
        std::vector<std::string> items;
        LRESULT count = SendMessageA(window_.hwnd, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            LRESULT length = SendMessageA(window_.hwnd, CB_GETLBTEXTLEN, i, 0);
            std::string item(static_cast<std::size_t>(length) + 1, '\0');
            SendMessageA(window_.hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            item.resize(static_cast<std::size_t>(length));
            items.push_back(item);
        }
        return items;
    }
    void SelectItem(int index) override { SendMessageA(window_.hwnd, CB_SETCURSEL, index, 0); }
};

class ProgressBarDriver : public Win32Control<TProgressBarDriver> {
public:
    using Win32Control::Win32Control;
    int Min() const override { return Range().iLow; }
    int Max() const override { return Range().iHigh; }
    int Position() const override {
        return static_cast<int>(SendMessageA(window_.hwnd, PBM_GETPOS, 0, 0));
    }
    void SetPosition(int position) override {
        SendMessageA(window_.hwnd, PBM_SETPOS, position, 0);
        // The run keeps the loop waiting: paint now, not when it returns.
        UpdateWindow(window_.hwnd);
    }

private:
    // The range is asked for on every call. Both limits are read from the filled PBRANGE, not from
    // the return value.
    PBRANGE Range() const {
        PBRANGE range{};
        SendMessageA(window_.hwnd, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        return range;
    }
};

// The drop-down list of a combo box: part of its window's height at creation.
constexpr int kComboListRows = 8;

}  // namespace

// The record's hwnd must match the window it was read from, so a window whose user data is zero or
// points elsewhere gives null.
ControlWindow* ControlWindowOf(HWND hwnd) {
    auto* window = reinterpret_cast<ControlWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return window && window->hwnd == hwnd ? window : nullptr;
}

// The walk climbs parents while each window has WS_CHILD, so a combo box's inner edit resolves to
// the combo box. It stops at the top-level form, which lacks WS_CHILD, and yields null if no
// record was found by then.
TControl* ControlOfWindow(HWND hwnd) {
    for (HWND h = hwnd; h && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD); h = GetParent(h))
        if (ControlWindow* window = ControlWindowOf(h)) return window->control;
    return nullptr;
}

// A driver not derived from Win32Window gives null through the dynamic_cast.
HWND HandleOf(const TControlDriver* driver) {
    auto* window = dynamic_cast<const Win32Window*>(driver);
    return window ? window->Handle() : nullptr;
}

HWND CreateControlWindow(const ChildWindowKind& kind, const TControlDesign& design, HWND parent,
                         HFONT font, ControlWindow& window) {
    // Every control starts visible and clips its siblings; a design that is not enabled starts
    // disabled.
    DWORD style = kind.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (!design.Enabled) style |= WS_DISABLED;
    int height = design.Height;
    // The drop-down list's room is added to the height. With no item height given, rows are 13
    // pixels, so a 21-pixel design becomes 21 + 13 * 8 + 2 = 127.
    if (design.Kind == TControlKind::ComboBox) {
        int row = design.ItemHeight > 0 ? design.ItemHeight : 13;
        height += row * kComboListRows + 2;
    }
    // Each window takes the next id from 100 upward as its child id.
    HWND hwnd = CreateWindowExA(kind.exStyle, kind.className, std::string(design.Text).c_str(), style,
                                design.Left, design.Top, design.Width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)),
                                GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) throw Exception("Cannot create the window of " + std::string(design.Name));
    window.hwnd = hwnd;
    // The record is attached only after CreateWindowExA returns, so messages sent during creation
    // find no record. window must outlive the window it now points from.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

std::unique_ptr<TTextDriver> NewLabelDriver(TLabel& control, const TControlDesign& design,
                                            HWND parent, HFONT font, COLORREF color) {
    return std::make_unique<LabelDriver>(control, design, parent, font, color);
}

// The subclass is installed after creation. All group boxes share one saved base procedure, which
// each new group box overwrites.
std::unique_ptr<TTextDriver> NewGroupBoxDriver(TGroupBox& control, const TControlDesign& design,
                                               HWND parent, HFONT font) {
    // Its own controls take part in the form's Tab order.
    auto driver = std::make_unique<PlainTextControl>(
        control, ChildWindowKind{"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT}, design,
        parent, font);
    HWND hwnd = driver->Handle();
    auto base = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GroupBoxProc)));
    groupBoxBaseProc = base;
    return driver;
}

std::unique_ptr<TTextDriver> NewButtonDriver(TButton& control, const TControlDesign& design,
                                             HWND parent, HFONT font) {
    return std::make_unique<PlainTextControl>(control, ChildWindowKind{"BUTTON", BS_PUSHBUTTON}, design,
                                              parent, font);
}

std::unique_ptr<TTextDriver> NewEditDriver(TEdit& control, const TControlDesign& design,
                                           HWND parent, HFONT font) {
    auto driver = std::make_unique<PlainTextControl>(
        control, ChildWindowKind{"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE}, design, parent,
        font);
    SendMessageA(driver->Handle(), EM_LIMITTEXT, 0, 0);  // no limit below the system's
    return driver;
}

std::unique_ptr<TCheckBoxDriver> NewCheckBoxDriver(TCheckBox& control,
                                                   const TControlDesign& design, HWND parent,
                                                   HFONT font) {
    return std::make_unique<CheckBoxDriver>(control, ChildWindowKind{"BUTTON", BS_AUTOCHECKBOX},
                                            design, parent, font);
}

std::unique_ptr<TComboBoxDriver> NewComboBoxDriver(TComboBox& control,
                                                   const TControlDesign& design, HWND parent,
                                                   HFONT font) {
    auto driver = std::make_unique<ComboBoxDriver>(
        control, ChildWindowKind{"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL}, design,
        parent, font);
    HWND hwnd = driver->Handle();
    // The combo box style has no CBS_SORT, so items keep the design's order.
    for (std::string_view item : design.Items)
        SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(item).c_str()));
    // wParam 0 sets the height of the list items, not of the selection field.
    if (design.ItemHeight > 0) SendMessageA(hwnd, CB_SETITEMHEIGHT, 0, design.ItemHeight);
    // Adding items leaves the edit part alone; the design's text goes in last.
    SetWindowTextA(hwnd, std::string(design.Text).c_str());
    return driver;
}

std::unique_ptr<TProgressBarDriver> NewProgressBarDriver(TProgressBar& control,
                                                         const TControlDesign& design,
                                                         HWND parent) {
    // A copy without text is used, since a progress bar shows none; its window is created with a
    // null font.
    TControlDesign bar = design;
    bar.Text = {};
    auto driver =
        std::make_unique<ProgressBarDriver>(control, ChildWindowKind{PROGRESS_CLASSA, 0}, bar, parent,
                                            nullptr);
    HWND hwnd = driver->Handle();
    // PBM_SETRANGE32 takes full int limits in wParam and lParam.
    SendMessageA(hwnd, PBM_SETRANGE32, design.Min, design.Max);
    SendMessageA(hwnd, PBM_SETPOS, design.Position, 0);
    return driver;
}

// The length is asked for first and the buffer has room for the terminator. The string is cut to
// what was actually copied, and to empty when GetWindowTextA returns 0 or less.
std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int got = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}
