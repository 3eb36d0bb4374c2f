// The About window: one window, shown without blocking the main one, hidden
// on closing with its place and size kept.
#include <algorithm>

#include "application.h"
#include "lumetta_build_info.h"
#include "window_test_support.h"

TEST_F(WindowTest, AboutWindowStandsAsDesigned) {
    EXPECT_FALSE(Form2->Visible());
    ui_->Click(*Form1->Button4);
    ASSERT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->Caption(), "About Lumetta Converter");
    EXPECT_EQ(Form2->BoundsRect().Left, 259);
    EXPECT_EQ(Form2->BoundsRect().Top, 336);
    const TSeenFrame frame = ui_->Frame(*Form2);
    EXPECT_TRUE(frame.Resizable);
    EXPECT_TRUE(frame.MinimizeButton);
    EXPECT_TRUE(frame.MaximizeButton);
    EXPECT_TRUE(frame.CloseButton);
    EXPECT_FALSE(frame.HorizontalScrollBar || frame.VerticalScrollBar);

    const struct {
        TLabel* label;
        int top, height;
        const char* text;
    } labels[] = {
        {Form2->Label1, 8, 17, "Lumetta --> MicroDVD subtitles converter"},
        {Form2->Label2, 24, 17, "by Dorvik"},
        {Form2->Label4, 64, 13, lumetta_build::kAboutHomepage},
        {Form2->Label3, 80, 17, lumetta_build::kAboutContact},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label->Name());
        EXPECT_EQ(l.label->BoundsRect(), (TRect{0, l.top, 241, l.height}));
        EXPECT_EQ(l.label->Caption(), l.text);
        EXPECT_TRUE(ui_->CaptionFits(*l.label));
    }
    // The blue lines are plain text: clicking them changes nothing.
    ui_->Click(*Form2->Label4);
    ui_->Click(*Form2->Label3);
    EXPECT_TRUE(ui_->TakeMessageBoxes().empty());
    EXPECT_EQ(Form2->Label4->Caption(), lumetta_build::kAboutHomepage);
}

TEST_F(WindowTest, AboutShowsOneWindowAndBringsItToTheFront) {
    ui_->Click(*Form1->Button4);
    EXPECT_EQ(ui_->FrontForm(), Form2);
    Form1->Show();  // the user goes back to the main window
    ui_->ProcessEvents();
    ASSERT_EQ(ui_->FrontForm(), Form1);
    ui_->Click(*Form1->Button4);
    EXPECT_EQ(ui_->FrontForm(), Form2);
    const auto& owned = Application->Components();
    EXPECT_EQ(std::count_if(owned.begin(), owned.end(),
                            [](TComponent* c) { return dynamic_cast<TForm2*>(c) != nullptr; }),
              1);
}

TEST_F(WindowTest, ClosingAboutHidesItWhereTheUserLeftIt) {
    const bool terminated = Application->Terminated();
    ui_->Click(*Form1->Button4);
    ui_->MoveAndResize(*Form2, 300, 350, 200, 90);
    const TRect left = Form2->BoundsRect();
    ui_->CloseByUser(*Form2);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Application->Terminated(), terminated);  // only the main window ends it
    EXPECT_TRUE(Form1->Visible());
    ui_->Click(*Form1->Button4);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->BoundsRect(), left);
    EXPECT_EQ(Form2->ClientWidth(), 200);
}

// The labels need 241 x 97. One after the other, as a user drags the frame:
// each bar shows exactly while the room left for the labels is too small,
// the room the other bar takes counted in (no bar is as thick as 9 pixels
// or as thin as 3, on any platform).
TEST_F(WindowTest, AboutWindowScrollsExactlyWhileSmallerThanItsLabels) {
    const struct {
        int width, height;
        bool horizontal, vertical;
    } sizes[] = {
        {150, 60, true, true},
        {246, 103, false, false},  // as designed: back from small, no bar stays
        {230, 150, true, false},
        {230, 100, true, true},    // the horizontal bar leaves too little height
        {241, 97, false, false},   // just fits
        {300, 90, false, true},
        {250, 90, true, true},     // the vertical bar leaves too little width
        {241, 96, true, true},     // one short in height, and the bar takes width
        {246, 103, false, false},
    };
    ui_->Click(*Form1->Button4);
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        ui_->MoveAndResize(*Form2, 259, 336, size.width, size.height);
        ASSERT_EQ(Form2->ClientWidth(), size.width);
        ASSERT_EQ(Form2->ClientHeight(), size.height);
        const TSeenFrame frame = ui_->Frame(*Form2);
        EXPECT_EQ(frame.HorizontalScrollBar, size.horizontal);
        EXPECT_EQ(frame.VerticalScrollBar, size.vertical);
    }
}

TEST_F(WindowTest, ConvertWorksWithAboutOpen) {
    WriteBytes(Scratch("in.srt"), "1\n00:00:01,000 --> 00:00:02,000\nHi\n\n");
    ui_->Click(*Form1->Button4);
    Retype(*Form1->Edit1, Scratch("in.srt"));
    Retype(*Form1->Edit2, Scratch("out.sub"));
    EXPECT_TRUE(Convert().empty());
    EXPECT_EQ(ReadBytes(Scratch("out.sub")), "{25}{50}Hi\r\n");
    EXPECT_TRUE(Form2->Visible());
}

TEST_F(WindowTest, ClosingTheMainWindowEndsTheApplicationWithAboutOpen) {
    ui_->Click(*Form1->Button4);
    ui_->CloseByUser(*Form1);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->Visible());
}
