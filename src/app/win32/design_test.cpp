// With the system's own "MS Sans Serif" (the 8 point bitmap face), the
// labels that size themselves come out exactly as designed.
#include "window_test_support.h"

TEST_F(WindowTest, SelfSizingLabelsMatchTheDesignInTheBitmapFace) {
    const struct {
        TControl* control;
        TRect bounds;
    } labels[] = {
        {Form1->Label1, {96, 20, 199, 13}},
        {Form1->Label3, {144, 176, 40, 13}},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.control->Name());
        EXPECT_EQ(ui_->FontFamily(*l.control), "MS Sans Serif");
        EXPECT_EQ(l.control->BoundsRect(), l.bounds);
    }
    // The About window's bold line fits its 241 pixels.
    EXPECT_EQ(ui_->FontFamily(*Form2->Label1), "MS Sans Serif");
    EXPECT_TRUE(ui_->CaptionFits(*Form2->Label1));
}
