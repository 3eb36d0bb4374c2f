/*
 * Answers the modal windows that a test meets, from a thread timer that fires every 25 ms while
 * the thread's message loop runs. Each visit collects the thread's visible, enabled dialog-class
 * windows and answers each new one, remembering it in handled_ until it is destroyed. A file
 * dialog takes the next queued answer, or is cancelled when none is queued; it is recorded, and
 * its name box is filled before OK is posted. A message box owned by a handled file dialog becomes
 * a complaint on that dialog. Any other box is recorded and dismissed.
 */
#include "win32_ui_modal.h"

#include <commdlg.h>
#include <dlgs.h>

#include <utility>

#include "win32_controls.h"
#include "win32_form.h"

namespace {

// The timer callback carries no object, so Tick reaches the answerer through this pointer. The
// newest answerer wins, and a destructor clears it only if it still points to itself.
ModalAnswerer* current = nullptr;

constexpr UINT kLookEveryMs = 25;

bool IsDialogWindow(HWND hwnd) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof name);
    // A class name longer than the buffer is cut short and so cannot match.
    return std::string(name) == "#32770";
}

// The system's file dialogs have a file-type list; message boxes do not.
bool IsFileDialog(HWND hwnd) { return GetDlgItem(hwnd, cmb1) != nullptr; }

// Prefers the cmb13 combo box and falls back to the edt1 edit.
HWND NameBoxOf(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, cmb13)) return combo;
    return GetDlgItem(dialog, edt1);
}

// Removes the mnemonic marks, so "&Save" becomes "Save".
std::string WithoutMarks(std::string text) {
    std::string plain;
    for (char c : text)
        if (c != '&') plain += c;
    return plain;
}

// The click is posted rather than sent, so Look returns before the dialog acts on it in its own
// loop.
void Press(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Also true when no form exists.
bool EveryFormDisabled() {
    for (Win32FormDriver* form : Win32FormDriver::All())
        if (IsWindowEnabled(form->Handle())) return false;
    return true;
}

BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM list) {
    if (IsDialogWindow(hwnd) && IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// EnumThreadWindows visits only the thread's top-level windows, which is where modal dialogs and
// message boxes are.
std::vector<HWND> ThreadDialogs() {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), &CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXTLEN leaves out the terminator, so one more char is allocated and then
        // dropped. For example, a length of 12 gives a buffer of 13, resized back to 12.
        std::string item(static_cast<std::size_t>(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0)) + 1,
                         '\0');
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(item.size() - 1);
        items.push_back(item);
    }
    return items;
}

// The text, icon and buttons of a message box, whichever ids it uses.
TSeenMessageBox ReadMessageBox(HWND box) {
    TSeenMessageBox seen;
    seen.Caption = WindowText(box);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        char name[16] = {};
        GetClassNameA(child, name, sizeof name);
        const std::string kind = name;
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (kind == "Button") {
            seen.Buttons.push_back(WithoutMarks(WindowText(child)));
        } else if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            auto icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            // Compares against the shared system error icon handle.
            seen.ErrorIcon = icon && icon == LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND));
        } else if (kind == "Static" && seen.Text.empty()) {
            seen.Text = WindowText(child);  // the first one with a text
        }
    }
    return seen;
}

}  // namespace

ModalAnswerer::ModalAnswerer() {
    current = this;
    // A windowless timer delivers WM_TIMER through whatever loop dispatches the thread's messages,
    // a dialog's own modal loop included.
    timer_ = SetTimer(nullptr, 0, kLookEveryMs, &ModalAnswerer::Tick);
}

ModalAnswerer::~ModalAnswerer() {
    KillTimer(nullptr, timer_);
    if (current == this) current = nullptr;
}

// Each file-dialog entry keeps its index into dialogs_, so the list is handed over only once every
// handled window, message boxes included, has been destroyed. Until then this returns empty and
// keeps everything.
std::vector<TSeenFileDialog> ModalAnswerer::TakeFileDialogs() {
    // Entries of open dialogs point into the list: keep it while one is open.
    for (auto it = handled_.begin(); it != handled_.end();)
        it = IsWindow(it->first) ? std::next(it) : handled_.erase(it);
    if (!handled_.empty()) return {};
    return std::exchange(dialogs_, {});
}

// Message boxes keep no index, so they can always be taken.
std::vector<TSeenMessageBox> ModalAnswerer::TakeMessageBoxes() {
    return std::exchange(boxes_, {});
}

void CALLBACK ModalAnswerer::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current) current->Look();
}

void ModalAnswerer::Look() {
    // looking_ stops a timer tick that comes during a running Look from starting another one.
    if (looking_) return;
    looking_ = true;
    // Pruning destroyed windows first means a new window that reuses an old handle is not taken
    // for one already answered.
    for (auto it = handled_.begin(); it != handled_.end();)
        it = IsWindow(it->first) ? std::next(it) : handled_.erase(it);
    // Only the window on top of a stack of modal windows takes input.
    for (HWND window : ThreadDialogs())
        if (IsWindowEnabled(window)) Answer(window);
    looking_ = false;
}

// If a confirmed file dialog is still open on a later tick, it is marked CancelledAfterComplaint
// and cancelled. Confirm is then cleared, so later ticks leave it alone.
void ModalAnswerer::Answer(HWND window) {
    auto known = handled_.find(window);
    if (known != handled_.end()) {
        // A file dialog still open after its answer refused it (or went into
        // a folder): cancel it.
        if (known->second.fileDialog && known->second.answer.Confirm) {
            dialogs_[known->second.seen].CancelledAfterComplaint = true;
            known->second.answer.Confirm = false;
            Press(window, IDCANCEL);
        }
        return;
    }
    if (IsFileDialog(window)) {
        AnswerFileDialog(window);
        return;
    }
    // A box owned by a file dialog this answerer handled counts as that dialog's complaint.
    auto owner = handled_.find(GetWindow(window, GW_OWNER));
    if (owner != handled_.end() && owner->second.fileDialog)
        AnswerComplaint(window, owner->second.seen);
    else
        AnswerErrorBox(window);
}

void ModalAnswerer::AnswerFileDialog(HWND dialog) {
    TSeenFileDialog seen;
    seen.Title = WindowText(dialog);
    // The dialog counts as a save dialog when its OK button reads "Save" once the marks are
    // removed.
    seen.Save = WithoutMarks(WindowText(GetDlgItem(dialog, IDOK))) == "Save";
    char folder[MAX_PATH * 4] = {};
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    seen.Directory = folder;
    HWND nameBox = NameBoxOf(dialog);
    seen.NameBox = WindowText(nameBox);
    HWND types = GetDlgItem(dialog, cmb1);
    seen.FilterEntries = ComboItems(types);
    LRESULT shown = SendMessageA(types, CB_GETCURSEL, 0, 0);
    if (shown >= 0 && static_cast<std::size_t>(shown) < seen.FilterEntries.size())
        seen.FilterShown = seen.FilterEntries[static_cast<std::size_t>(shown)];
    HWND owner = GetWindow(dialog, GW_OWNER);
    // Counts as modal only when the dialog has an owner, that owner is disabled, and every form is
    // disabled.
    seen.Modal = owner && !IsWindowEnabled(owner) && EveryFormDisabled();

    // With no queued answer, the default answer does not confirm, so the dialog is cancelled. The
    // index is dialogs_.size() before the push, which is this dialog's own index.
    Handled entry{true, dialogs_.size(), TFileDialogAnswer{false, {}, true}};
    if (!answers_.empty()) {
        entry.answer = answers_.front();
        answers_.pop_front();
    }
    dialogs_.push_back(seen);
    handled_[dialog] = entry;
    // Without a name box there is nowhere to type a name, so even a confirming answer cancels.
    if (!entry.answer.Confirm || !nameBox) {
        Press(dialog, IDCANCEL);
        return;
    }
    SetWindowTextA(nameBox, entry.answer.FileName.c_str());
    Press(dialog, IDOK);
}

// A Yes/No box, such as one asking whether to replace a file, is answered from the owning dialog's
// ReplaceExisting. Any other box gets OK, or Cancel when it has no OK.
void ModalAnswerer::AnswerComplaint(HWND box, std::size_t dialog) {
    TSeenMessageBox seen = ReadMessageBox(box);
    dialogs_[dialog].Complaints.push_back(seen.Text);
    handled_[box] = Handled{};
    bool replace = false;
    for (const auto& [window, entry] : handled_)
        if (entry.fileDialog && entry.seen == dialog) replace = entry.answer.ReplaceExisting;
    if (GetDlgItem(box, IDYES))
        Press(box, replace ? IDYES : IDNO);
    else
        Press(box, GetDlgItem(box, IDOK) ? IDOK : IDCANCEL);
}

void ModalAnswerer::AnswerErrorBox(HWND box) {
    TSeenMessageBox seen = ReadMessageBox(box);
    // Records whether every form was disabled while the box was up.
    seen.OtherWindowsDisabled = EveryFormDisabled();
    boxes_.push_back(seen);
    handled_[box] = Handled{};
    Press(box, GetDlgItem(box, IDOK) ? IDOK : IDCANCEL);
}
