// The keys of the Windows dialog manager on the real windows: Shift+Tab,
// Enter and Escape on a focused button, Space, Alt+F4, and the text an edit
// field selects when Tab enters it.
#include <windows.h>

#include <string>
#include <vector>

#include "application.h"
#include "win32_ui_input.h"
#include "window_test_support.h"

namespace {

// Presses `vk`, with Shift held when `shift`, where the focus is.
void Press(WORD vk, bool shift = false) { PressVirtualKey(vk, shift); }

std::string FocusName(TForm& form) {
    TControl* control = form.ActiveControl();
    return control ? control->Name() : "<none>";
}

class KeyboardTest : public WindowTest {};

TEST_F(KeyboardTest, ShiftTabWalksTheTabOrderBackwards) {
    ASSERT_EQ(FocusName(*Form1), "ComboBox1");
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        Press(VK_TAB, true);
        names.push_back(FocusName(*Form1));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CheckBox1", "Button4", "Button3", "Button2",
                                               "Edit2", "Button1", "Edit1", "ComboBox1"}));
}

TEST_F(KeyboardTest, ButtonsAnswerSpaceButNeitherEnterNorEscape) {
    const struct {
        WORD key;
        bool shows;
    } keys[] = {{VK_RETURN, false}, {VK_ESCAPE, false}, {VK_SPACE, true}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        Form2->Hide();
        Form1->Show();
        Form1->Button4->SetFocus();
        ui_->ProcessEvents();
        Press(k.key);
        EXPECT_EQ(Form2->Visible(), k.shows);
        EXPECT_TRUE(ui_->TakeMessageBoxes().empty());
    }
}

TEST_F(KeyboardTest, TabIntoAnEditSelectsItsText) {
    Form1->Edit1->SetText("C:\\movie.srt");
    Form1->ComboBox1->SetFocus();
    Press(VK_TAB);
    ASSERT_EQ(FocusName(*Form1), "Edit1");
    // Typing replaces what Tab selected.
    TypeCharacter('x');
    EXPECT_EQ(Form1->Edit1->Text(), "x");
}

TEST_F(KeyboardTest, AltF4HidesTheAboutWindowOnly) {
    const bool terminated = Application->Terminated();  // by an earlier test, maybe
    ui_->Click(*Form1->Button4);
    ASSERT_TRUE(Form2->Active());
    // Alt down, F4 down and up, Alt up: the system turns it into a close.
    INPUT keys[4] = {};
    const WORD sequence[4][2] = {
        {VK_MENU, 0}, {VK_F4, 0}, {VK_F4, KEYEVENTF_KEYUP}, {VK_MENU, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i][0];
        keys[i].ki.dwFlags = sequence[i][1];
    }
    SendInput(4, keys, sizeof(INPUT));
    for (int i = 0; i < 20 && Form2->Visible(); ++i) {
        Sleep(25);
        ui_->ProcessEvents();
    }
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(Application->Terminated(), terminated);
}

}  // namespace
