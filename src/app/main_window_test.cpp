// The main window as the user meets it: its design on the screen, the keys,
// Convert, the check box and the status line.
#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "application.h"
#include "window_test_support.h"

namespace {

// One subtitle record in the input format: a number, the start and end times, two text lines and a
// closing blank line.
const char kRecord[] = "1\n00:01:02,500 --> 00:01:05,250\nHello\nWorld\n\n";
// The same record as a run at the default rate of 25 writes it. 62.5 s × 25 = 1562.5 and 65.25 s ×
// 25 = 1631.25 are truncated to 1562 and 1631. The two text lines are joined by "|" and the line
// ends in CR LF.
const char kConverted[] = "{1562}{1631}Hello|World\r\n";

// Returns the caption of text controls and "" for any other control, such as the progress bar, so
// one table column covers every kind of control.
std::string TextOf(TControl& control) {
    auto* text = dynamic_cast<TTextControl*>(&control);
    return text ? text->Caption() : "";
}

}  // namespace

TEST_F(WindowTest, MainWindowStandsAsDesigned) {
    EXPECT_EQ(Form1->Caption(), "Lumetta Converter 0.5a by Dorvik");
    EXPECT_EQ(Form1->ClientWidth(), 310);
    EXPECT_EQ(Form1->ClientHeight(), 312);
    EXPECT_EQ(Form1->BoundsRect().Left, 215);
    EXPECT_EQ(Form1->BoundsRect().Top, 217);
    // The frame must be a fixed-size window whose only title-bar button is Close, with no scroll
    // bars.
    const TSeenFrame frame = ui_->Frame(*Form1);
    EXPECT_FALSE(frame.Resizable);
    EXPECT_FALSE(frame.MinimizeButton);
    EXPECT_FALSE(frame.MaximizeButton);
    EXPECT_TRUE(frame.CloseButton);
    EXPECT_FALSE(frame.HorizontalScrollBar || frame.VerticalScrollBar);

    const struct {
        TControl* control;
        TControlKind kind;
        const char* parent;
        TRect bounds;  // width 0: sizes itself to its text
        const char* text;
        bool enabled;
    } controls[] = {
        {Form1->Label2, TControlKind::Label, "", {0, 288, 305, 17}, "Waiting...", true},
        {Form1->Label3, TControlKind::Label, "", {144, 176, 0, 0}, "seconds", true},
        {Form1->GroupBox1, TControlKind::GroupBox, "", {2, 5, 305, 49}, " Frame Rate ", true},
        {Form1->Label1, TControlKind::Label, "GroupBox1", {96, 20, 0, 0},
         "Choose the correct frame rate of the video", true},
        {Form1->ComboBox1, TControlKind::ComboBox, "GroupBox1", {16, 16, 73, 21}, "25", true},
        {Form1->GroupBox2, TControlKind::GroupBox, "", {2, 61, 305, 57},
         " Input File (Lumetta 0.7b) ", true},
        {Form1->Edit1, TControlKind::Edit, "GroupBox2", {8, 24, 257, 21}, "", true},
        {Form1->Button1, TControlKind::Button, "GroupBox2", {272, 25, 25, 17}, "...", true},
        {Form1->GroupBox3, TControlKind::GroupBox, "", {2, 121, 305, 49},
         " Output File (MicroDVD) ", true},
        {Form1->Edit2, TControlKind::Edit, "GroupBox3", {8, 16, 257, 21}, "", true},
        {Form1->Button2, TControlKind::Button, "GroupBox3", {272, 17, 25, 17}, "...", true},
        {Form1->Button3, TControlKind::Button, "", {2, 223, 233, 25}, "Convert", true},
        {Form1->Button4, TControlKind::Button, "", {240, 223, 65, 25}, "About...", true},
        {Form1->ProgressBar1, TControlKind::ProgressBar, "", {2, 253, 305, 25}, "", true},
        {Form1->CheckBox1, TControlKind::CheckBox, "", {2, 176, 95, 17}, "Split output after", true},
        {Form1->Edit3, TControlKind::Edit, "", {104, 176, 33, 17}, "", false},
    };
    // For each control the loop checks its kind, its parent's name ("" when it sits directly on
    // the form), its bounds, its text, whether it is enabled, and whether its caption fits.
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->Name());
        EXPECT_EQ(c.control->Kind(), c.kind);
        EXPECT_EQ(c.control->Parent() ? c.control->Parent()->Name() : "", c.parent);
        const TRect bounds = c.control->BoundsRect();
        // A self-sizing label's width depends on the font actually in use, so here only its
        // position and a nonzero width are checked.
        if (c.bounds.Width == 0) {
            EXPECT_EQ(bounds.Left, c.bounds.Left);
            EXPECT_EQ(bounds.Top, c.bounds.Top);
            EXPECT_GT(bounds.Width, 0);
        } else {
            EXPECT_EQ(bounds, c.bounds);
        }
        EXPECT_EQ(TextOf(*c.control), c.text);
        EXPECT_EQ(c.control->Enabled(), c.enabled);
        // Prints the font family on failure, since whether a caption fits depends on it.
        EXPECT_TRUE(ui_->CaptionFits(*c.control)) << ui_->FontFamily(*c.control);
    }
    // The list items are compared as exact strings, including the comma decimals and the trailing
    // space of the last item.
    EXPECT_EQ(Form1->ComboBox1->Items(),
              (std::vector<std::string>{"23,976", "24", "25", "29,97", "30 "}));
    EXPECT_FALSE(Form1->CheckBox1->Checked());
    EXPECT_EQ(Form1->ProgressBar1->Min(), 0);
    EXPECT_EQ(Form1->ProgressBar1->Max(), 100);
    EXPECT_EQ(Form1->ProgressBar1->Position(), 0);
}

TEST_F(WindowTest, FocusStartsInTheRateBoxAndTabFollowsTheDesign) {
    EXPECT_TRUE(Form1->Active());
    ASSERT_EQ(Form1->ActiveControl(), Form1->ComboBox1);
    // Presses Tab from the focused control up to ten times and records each control reached. It
    // stops when the focus returns to ComboBox1 or no control has the focus, and the cap keeps a
    // broken tab order from looping forever.
    auto tabRound = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) {
            ui_->PressKey(*Form1->ActiveControl(), TKey::Tab);
            if (!Form1->ActiveControl()) break;
            names.push_back(Form1->ActiveControl()->Name());
            if (names.back() == "ComboBox1") break;
        }
        return names;
    };
    EXPECT_EQ(tabRound(), (std::vector<std::string>{"Edit1", "Button1", "Edit2", "Button2",
                                                    "Button3", "Button4", "CheckBox1",
                                                    "ComboBox1"}));
    // Checking the box enables Edit3, which then joins the tab order right after CheckBox1. While
    // disabled, it is skipped.
    Form1->CheckBox1->SetChecked(true);
    EXPECT_EQ(tabRound(), (std::vector<std::string>{"Edit1", "Button1", "Edit2", "Button2",
                                                    "Button3", "Button4", "CheckBox1", "Edit3",
                                                    "ComboBox1"}));
}

TEST_F(WindowTest, EnterAndEscapePressNoButton) {
    WriteBytes(Scratch("in.srt"), kRecord);
    Retype(*Form1->Edit1, Scratch("in.srt"));
    Retype(*Form1->Edit2, Scratch("out.sub"));
    // Enter and Escape in both path fields and in the rate box must not start a run, hide the main
    // window or show Form2, the window Button4 opens.
    for (TControl* control : {static_cast<TControl*>(Form1->Edit1), static_cast<TControl*>(Form1->Edit2),
                              static_cast<TControl*>(Form1->ComboBox1)})
        for (TKey key : {TKey::Enter, TKey::Escape}) ui_->PressKey(*control, key);
    // Delivers anything the keys queued, so a button pressed late would still show in the status
    // line or the output file.
    ui_->ProcessEvents();
    EXPECT_EQ(Form1->Label2->Caption(), "Waiting...");
    EXPECT_FALSE(std::filesystem::exists(Scratch("out.sub")));
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
    // Enter in the rate box adds nothing to its list either.
    Retype(*Form1->ComboBox1, "31");
    ui_->PressKey(*Form1->ComboBox1, TKey::Enter);
    // Enter leaves the five list items as they were and keeps "31" only as the box's text.
    EXPECT_EQ(Form1->ComboBox1->Items().size(), 5u);
    EXPECT_EQ(Form1->ComboBox1->Text(), "31");
}

TEST_F(WindowTest, ConvertRunsWithTheTypedPathsAndReportsInTheStatusLine) {
    WriteBytes(Scratch("in.srt"), kRecord);
    Retype(*Form1->Edit1, Scratch("in.srt"));
    Retype(*Form1->Edit2, Scratch("out.sub"));
    // Convert returns the message boxes raised during the run, so an empty result means the run
    // raised none.
    EXPECT_TRUE(Convert().empty());
    EXPECT_EQ(ReadBytes(Scratch("out.sub")), kConverted);
    EXPECT_EQ(Form1->Label2->Caption(), "File successfully converted!");
    // Once the run ends, the bar is back at 0.
    EXPECT_EQ(Form1->ProgressBar1->Position(), 0);

    // A rate error leaves the last outcome standing; a failed run replaces it.
    Retype(*Form1->ComboBox1, "25x");
    // An unreadable rate fails in a message box before anything is opened, so the status line
    // still shows the earlier success.
    EXPECT_EQ(Convert().size(), 1u);
    EXPECT_EQ(Form1->Label2->Caption(), "File successfully converted!");
    Retype(*Form1->ComboBox1, "25");
    Retype(*Form1->Edit1, Scratch("missing.srt"));
    // A missing input is reported in the status line, not in a box.
    EXPECT_TRUE(Convert().empty());
    EXPECT_EQ(Form1->Label2->Caption(), "Error opening the input file!");
}

#ifndef _WIN32
// Only a file on a disk is read: a FIFO nobody writes to would hold the
// window for good, a device may never end. The output is not touched.
TEST_F(WindowTest, ConvertRefusesAnInputThatIsNotAFileOnADisk) {
    // Nothing ever opens the other end of this FIFO, so an open that blocked on it would never
    // return.
    ASSERT_EQ(mkfifo(Scratch("nobody.fifo").c_str(), 0600), 0);
    WriteBytes(Scratch("out.sub"), "kept\r\n");
    Retype(*Form1->Edit2, Scratch("out.sub"));
    // /dev/zero can be opened and read without end, so it shows the refusal covers devices as well
    // as FIFOs.
    for (const std::string& input : {Scratch("nobody.fifo"), std::string("/dev/zero")}) {
        SCOPED_TRACE(input);
        // Resets the status line so that each case must produce its own message.
        Form1->Label2->SetCaption("Waiting...");
        Retype(*Form1->Edit1, input);
        EXPECT_TRUE(Convert().empty());
        EXPECT_EQ(Form1->Label2->Caption(), "Error opening the input file!");
        EXPECT_EQ(ReadBytes(Scratch("out.sub")), "kept\r\n");
    }
}

// An output that would keep the window waiting, a FIFO nobody reads, is
// refused at once; a device that takes writes at once is written.
TEST_F(WindowTest, ConvertRefusesAnOutputThatWouldKeepItWaiting) {
    // Nothing reads from this FIFO, so a blocking open for writing would wait for good.
    ASSERT_EQ(mkfifo(Scratch("unread.fifo").c_str(), 0600), 0);
    WriteBytes(Scratch("in.srt"), kRecord);
    Retype(*Form1->Edit1, Scratch("in.srt"));
    const struct {
        std::string output;
        const char* status;
    } cases[] = {
        {Scratch("unread.fifo"), "Error opening the output file!"},
        {"/dev/null", "File successfully converted!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // Resets the status line so a message left by the previous case cannot pass for this one.
        Form1->Label2->SetCaption("Waiting...");
        Retype(*Form1->Edit2, c.output);
        Convert();
        EXPECT_EQ(Form1->Label2->Caption(), c.status);
    }
}
#endif

#ifdef _WIN32
// A read-only output is refused, as opening it for writing is, and kept,
// also where the process could write it all the same (Wine as root).
TEST_F(WindowTest, ConvertKeepsAReadOnlyOutput) {
    WriteBytes(Scratch("in.srt"), kRecord);
    WriteBytes(Scratch("out.sub"), "kept\r\n");
    // Removing every permission bit makes the file read-only.
    std::filesystem::permissions(Scratch("out.sub"), std::filesystem::perms::all,
                                 std::filesystem::perm_options::remove);
    Retype(*Form1->Edit1, Scratch("in.srt"));
    Retype(*Form1->Edit2, Scratch("out.sub"));
    Convert();
    EXPECT_EQ(Form1->Label2->Caption(), "Error opening the output file!");
    EXPECT_EQ(ReadBytes(Scratch("out.sub")), "kept\r\n");
    // Gives the owner write access back, so the file is no longer read-only once the test ends.
    std::filesystem::permissions(Scratch("out.sub"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}
#endif

// With both paths empty, the input is tried first, and its error is the one reported.
TEST_F(WindowTest, ConvertWithEmptyPathsReportsTheInput) {
    EXPECT_TRUE(Convert().empty());
    EXPECT_EQ(Form1->Label2->Caption(), "Error opening the input file!");
}

TEST_F(WindowTest, ErrorsLeavingConvertAppearInOneApplicationBox) {
    WriteBytes(Scratch("in.srt"), kRecord);
    const struct {
        const char* rate;
        bool checked;
        const char* seconds;
        const char* message;
    } cases[] = {
        {"25x", false, "", "'25x' is not a valid floating point value."},
        {"", false, "", "'' is not a valid floating point value."},
        // The run reads the seconds field even when it is disabled.
        {"25", false, "abc", "'abc' is not a valid integer value."},
        {"25", true, "1.5", "'1.5' is not a valid integer value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Retype(*Form1->ComboBox1, c.rate);
        // Edit3 is enabled only while the box is checked, so the box is checked for the typing and
        // then set to the case's state.
        Form1->CheckBox1->SetChecked(true);
        Retype(*Form1->Edit3, c.seconds);
        Form1->CheckBox1->SetChecked(c.checked);
        Retype(*Form1->Edit1, Scratch("in.srt"));
        Retype(*Form1->Edit2, Scratch("out.sub"));
        const auto boxes = Convert();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "Lumetta Converter");
        EXPECT_EQ(boxes[0].Text, c.message);
        EXPECT_TRUE(boxes[0].ErrorIcon);
        EXPECT_EQ(boxes[0].Buttons, std::vector<std::string>{"OK"});
        // The box is modal: the other windows are disabled while it is shown.
        EXPECT_TRUE(boxes[0].OtherWindowsDisabled);
        // Nothing was opened, nothing reported; the window is usable again.
        EXPECT_FALSE(std::filesystem::exists(Scratch("out.sub")));
        EXPECT_EQ(Form1->Label2->Caption(), "Waiting...");
        // Once the box is dismissed, the main window is in front again.
        EXPECT_EQ(ui_->FrontForm(), Form1);
    }
}

TEST_F(WindowTest, SplitBoxGreysTheSecondsFieldAndKeepsItsText) {
    ui_->Click(*Form1->CheckBox1);
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    EXPECT_TRUE(Form1->Edit3->Enabled());
    // Typing is only possible because the click just enabled the field.
    ui_->TypeText(*Form1->Edit3, "60");
    ui_->Click(*Form1->CheckBox1);
    EXPECT_FALSE(Form1->Edit3->Enabled());
    EXPECT_EQ(Form1->Edit3->Text(), "60");
    ui_->PressKey(*Form1->CheckBox1, TKey::Space);  // the keyboard toggles it too
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    EXPECT_TRUE(Form1->Edit3->Enabled());
}

TEST_F(WindowTest, SplitSettingsReachTheRun) {
    // Two records, one starting at 1 s and one at 10 s. With the split set at 10 seconds, the
    // second record falls into the next part.
    WriteBytes(Scratch("in.srt"),
               "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:10,000 --> 00:00:11,000\nTwo\n\n");
    Retype(*Form1->Edit1, Scratch("in.srt"));
    Retype(*Form1->Edit2, Scratch("out.sub"));
    ui_->Click(*Form1->CheckBox1);
    ui_->TypeText(*Form1->Edit3, "10");
    EXPECT_TRUE(Convert().empty());
    // 1 s × 25 = 25 and 2 s × 25 = 50. The first part keeps only the record that starts before 10
    // s.
    EXPECT_EQ(ReadBytes(Scratch("out.sub")), "{25}{50}One\r\n");
    // The second part goes to a file named with a 1 after the base name. Its frames stay counted
    // from the film's start: 10 s × 25 = 250 and 11 s × 25 = 275.
    EXPECT_EQ(ReadBytes(Scratch("out1.sub")), "{250}{275}Two\r\n");
}

TEST_F(WindowTest, ProgressBarIsDrawnWhileTheRunReads) {
    std::string input;
    // 400 records, enough for the progress to pass every percentage from 1 to 100.
    for (int i = 1; i <= 400; ++i)
        input += std::to_string(i) + "\n00:00:01,000 --> 00:00:02,000\nLine " + std::to_string(i) +
                 "\n\n";
    WriteBytes(Scratch("in.srt"), input);
    Retype(*Form1->Edit1, Scratch("in.srt"));
    Retype(*Form1->Edit2, Scratch("out.sub"));
    // Handles the paints already pending, so the recording holds only those made during the run.
    ui_->ProcessEvents();
    ui_->RecordPaints(*Form1->ProgressBar1);
    EXPECT_TRUE(Convert().empty());
    std::vector<int> painted = ui_->PaintedPositions();
    // Repeated paints at the same position collapse into one, leaving the sequence of distinct
    // positions.
    painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
    // Every percentage from 1 to 100 is drawn, in order, while the run
    // reads; then the bar is drawn back at 0.
    std::vector<int> expected;
    for (int percent = 1; percent <= 100; ++percent) expected.push_back(percent);
    expected.push_back(0);
    EXPECT_EQ(painted, expected);
}
