// The program's one taskbar entry: the application's window of no size,
// captioned with the application title and owning both forms, so that
// minimising, restoring and closing it from the taskbar act on the whole
// program.
#include <windows.h>

#include <string>
#include <vector>

#include "application.h"
#include "win32_application.h"
#include "win32_form.h"
#include "window_test_support.h"

namespace {

// Those the taskbar shows a button for: visible, top-level, owned by
// nobody, not tool windows.
BOOL CALLBACK CollectTaskbarWindow(HWND hwnd, LPARAM list) {
    if (IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER) &&
        !(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> TaskbarWindows() {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), &CollectTaskbarWindow,
                      reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string Caption(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

HWND Handle(TForm& form) { return static_cast<Win32FormDriver&>(form.Driver()).Handle(); }

class TaskbarTest : public WindowTest {};

}  // namespace

TEST_F(TaskbarTest, OneButtonCarriesTheApplicationTitle) {
    ui_->Click(*Form1->Button4);
    const std::vector<HWND> buttons = TaskbarWindows();
    ASSERT_EQ(buttons.size(), 1u);
    const HWND application = buttons[0];
    EXPECT_EQ(application, ApplicationWindow());
    EXPECT_EQ(Caption(application), "Lumetta Converter");
    RECT r;
    GetWindowRect(application, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_EQ(GetWindow(Handle(*Form1), GW_OWNER), application);
    EXPECT_EQ(GetWindow(Handle(*Form2), GW_OWNER), application);
    EXPECT_EQ(Form1->Caption(), "Lumetta Converter 0.5a by Dorvik");
}

TEST_F(TaskbarTest, MinimisingAndRestoringActOnTheWholeProgram) {
    ui_->Click(*Form1->Button4);
    ASSERT_TRUE(Form2->Active());
    // What the taskbar button sends.
    SendMessageA(ApplicationWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ui_->ProcessEvents();
    EXPECT_TRUE(IsIconic(ApplicationWindow()));
    EXPECT_FALSE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());

    SendMessageA(ApplicationWindow(), WM_SYSCOMMAND, SC_RESTORE, 0);
    ui_->ProcessEvents();
    EXPECT_FALSE(IsIconic(ApplicationWindow()));
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(Form2->Visible());
    // The window the user worked in last is the active one again.
    EXPECT_TRUE(Form2->Active());
    EXPECT_EQ(Form1->BoundsRect().Left, 215);
    EXPECT_EQ(Form1->BoundsRect().Top, 217);
}

TEST_F(TaskbarTest, ClosingFromTheTaskbarClosesTheMainWindow) {
    SendMessageA(ApplicationWindow(), WM_CLOSE, 0, 0);
    ui_->ProcessEvents();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(TaskbarWindows().empty());
}
