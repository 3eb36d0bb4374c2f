// The two browse buttons and their dialogs, driven while they are open.
#include <filesystem>

#include "window_test_support.h"

namespace {

// Describes one browse button. The form members are pointers-to-member, so one test body can drive
// either button on the form Form1 points to. save tells whether a save dialog is expected, and
// filters lists the filter entries in the order the dialog must show them.
struct Browse {
    const char* name;
    TButton* TForm1::*button;
    TEdit* TForm1::*field;
    bool save;
    std::vector<std::string> filters;
};

// Input first, then output. The loop below runs the whole sequence once for each entry, and each
// button keeps its own last choice, so the output button's first dialog still has an empty name
// box.
const Browse kBrowses[] = {
    {"input", &TForm1::Button1, &TForm1::Edit1, false,
     {"Lumetta Files (*.srt)", "Text Files (*.txt)", "All files (*.*)"}},
    {"output", &TForm1::Button2, &TForm1::Edit2, true,
     {"MicroDVD Files (*.sub)", "Text Files (*.txt)", "All Files (*.*)"}},
};

}  // namespace

TEST_F(WindowTest, BrowseFillsTheFieldWithTheLastConfirmedName) {
    std::filesystem::create_directories(folder_ / "subs");
    WriteBytes((folder_ / "subs" / "movie.srt").string(), "x");
    const std::string chosen = (folder_ / "subs" / "movie.srt").string();
    for (const Browse& b : kBrowses) {
        SCOPED_TRACE(b.name);
        // The previous entry's confirmed choice moved the current folder into subs. Resetting it
        // here makes each button's first dialog open on folder_, which is the folder it starts
        // from.
        std::filesystem::current_path(folder_);
        // Dereferences the member pointers on the live form, so the checks below act on the real
        // button and edit field.
        TButton& button = *(Form1->*b.button);
        TEdit& field = *(Form1->*b.field);

        // A cancel before any choice empties the field, typed text and all.
        Retype(field, "typed");
        ui_->QueueFileDialogAnswer({.Confirm = false});
        ui_->Click(button);
        EXPECT_EQ(field.Text(), "");
        auto seen = ui_->TakeFileDialogs();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Save, b.save);
        EXPECT_TRUE(seen[0].Modal);
        // The first dialog opens on the process's current folder, just set to folder_.
        EXPECT_EQ(seen[0].Directory, folder_.string());  // initial folder "."
        EXPECT_EQ(seen[0].NameBox, "");
        EXPECT_EQ(seen[0].FilterEntries, b.filters);
        EXPECT_EQ(seen[0].FilterShown, b.filters[0]);

        // A confirmed choice: its full path, and the current folder moves there.
        ui_->QueueFileDialogAnswer({.FileName = chosen});
        ui_->Click(button);
        EXPECT_EQ(field.Text(), chosen);
        // Confirming a file makes its folder, subs, the process's current folder, and the next
        // dialog starts from there.
        EXPECT_EQ(std::filesystem::current_path(), folder_ / "subs");
        // Takes this click's dialog out of the record, so the check after the next click counts
        // only that click's dialog.
        ui_->TakeFileDialogs();

        // A later cancel puts that choice back over whatever was typed; the
        // dialog opened on it, in its folder.
        Retype(field, "typed again");
        ui_->QueueFileDialogAnswer({.Confirm = false});
        ui_->Click(button);
        EXPECT_EQ(field.Text(), chosen);
        seen = ui_->TakeFileDialogs();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Directory, (folder_ / "subs").string());
        // The last choice is split in two: its folder becomes Directory and only its bare name
        // goes in the name box.
        EXPECT_EQ(seen[0].NameBox, "movie.srt");
    }
}

// The folder moved by a choice in the input dialog is where the output dialog opens next, so the
// two buttons share one starting folder.
TEST_F(WindowTest, NextDialogOpensInTheFolderOfTheLastChoice) {
    std::filesystem::create_directories(folder_ / "elsewhere");
    WriteBytes((folder_ / "elsewhere" / "a.srt").string(), "x");
    ui_->QueueFileDialogAnswer({.FileName = (folder_ / "elsewhere" / "a.srt").string()});
    ui_->Click(*Form1->Button1);
    ui_->TakeFileDialogs();
    ui_->QueueFileDialogAnswer({.Confirm = false});
    ui_->Click(*Form1->Button2);
    const auto seen = ui_->TakeFileDialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Directory, (folder_ / "elsewhere").string());
}

// A name that does not exist draws one complaint inside the dialog, not a separate message box.
// The dialog then ends as cancelled, and the field stays empty.
TEST_F(WindowTest, OpenDialogAcceptsOnlyAnExistingFile) {
    ui_->QueueFileDialogAnswer({.FileName = Scratch("nowhere.srt")});
    ui_->Click(*Form1->Button1);
    EXPECT_TRUE(ui_->TakeMessageBoxes().empty());
    const auto seen = ui_->TakeFileDialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Complaints.size(), 1u);
    EXPECT_TRUE(seen[0].CancelledAfterComplaint);
    EXPECT_EQ(Form1->Edit1->Text(), "");
}

TEST_F(WindowTest, SaveDialogAsksBeforeReplacingAndAddsNoExtension) {
    // A new name is taken as typed, without ".sub".
    ui_->QueueFileDialogAnswer({.FileName = "result"});
    ui_->Click(*Form1->Button2);
    // The relative name comes back completed to the full path that Scratch builds, and it is not
    // given the ".sub" of the first filter.
    EXPECT_EQ(Form1->Edit2->Text(), Scratch("result"));
    EXPECT_TRUE(ui_->TakeFileDialogs().at(0).Complaints.empty());

    WriteBytes(Scratch("old.sub"), "keep");
    const struct {
        bool replace;
        std::string field;
    } answers[] = {{false, Scratch("result")}, {true, Scratch("old.sub")}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.replace);
        ui_->QueueFileDialogAnswer({.FileName = Scratch("old.sub"), .ReplaceExisting = a.replace});
        ui_->Click(*Form1->Button2);
        const auto seen = ui_->TakeFileDialogs();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Complaints.size(), 1u);  // the question about replacing
        EXPECT_EQ(seen[0].CancelledAfterComplaint, !a.replace);
        EXPECT_EQ(Form1->Edit2->Text(), a.field);
    }
    // Both rounds chose old.sub, and its bytes are unchanged, so confirming a save dialog only
    // fills the field.
    EXPECT_EQ(ReadBytes(Scratch("old.sub")), "keep");  // choosing writes nothing
}
