// The rate box under both kinds of regional settings: what converts, to
// which rate (seen in the frame numbers written), and what is refused.
#include "window_test_support.h"

namespace {

// One subtitle an hour in: the start frame is 3600 times the rate, truncated.
const char kHourIn[] = "1\n01:00:00,000 --> 01:00:01,000\nText\n\n";

struct RateCase {
    const char* locale;
    const char* text;
    int item;            // >= 0: picked from the list instead of typed
    long startFrame;     // -1: refused
};

}  // namespace

TEST_F(WindowTest, RateTextFollowsTheRegionalSettings) {
    WriteBytes(Scratch("in.srt"), kHourIn);
    Retype(*Form1->Edit1, Scratch("in.srt"));
    Retype(*Form1->Edit2, Scratch("out.sub"));
    const RateCase cases[] = {
        // The five list items convert under either separator.
        {"en_US", "", 0, 86313}, {"en_US", "", 1, 86400}, {"en_US", "", 2, 90000},
        {"en_US", "", 3, 107891}, {"en_US", "", 4, 108000},
        {"de_DE", "", 0, 86313}, {"de_DE", "", 1, 86400}, {"de_DE", "", 2, 90000},
        {"de_DE", "", 3, 107891}, {"de_DE", "", 4, 108000},
        // Typed text takes the separator of the settings.
        {"en_US", "30 ", -1, 108000}, {"en_US", " 25 ", -1, 90000},
        {"en_US", "25.5", -1, 91800}, {"en_US", "25,5", -1, -1},
        {"de_DE", "25,5", -1, 91800}, {"de_DE", "25.5", -1, -1},
        {"en_US", ".", -1, 0}, {"de_DE", ",", -1, 0}, {"de_DE", ".", -1, -1},
        {"en_US", "2.5E1", -1, 90000}, {"en_US", "+25", -1, 90000},
        {"en_US", "25x", -1, -1}, {"en_US", "2 5", -1, -1}, {"en_US", "", -1, -1},
        {"en_US", "1e39", -1, -1}, {"en_US", "1,000", -1, -1}, {"en_US", "\t25", -1, -1},
        // A separator that is not one byte falls back to the full stop.
        {"ar_EG", "25.5", -1, 91800},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "' item " + std::to_string(c.item));
        ui_->ChangeLocale(c.locale);
        std::filesystem::remove(Scratch("out.sub"));
        std::string shown = c.text;
        if (c.item >= 0) {
            Form1->ComboBox1->SelectItem(c.item);
            shown = Form1->ComboBox1->Items()[c.item];
        } else if (shown.find('\t') != std::string::npos) {
            Form1->ComboBox1->SetText(shown);  // pasted: a typed tab moves the focus
        } else {
            Retype(*Form1->ComboBox1, c.text);
        }
        ASSERT_EQ(Form1->ComboBox1->Text(), shown);
        const auto boxes = Convert();
        if (c.startFrame < 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Text, "'" + shown + "' is not a valid floating point value.");
            EXPECT_FALSE(std::filesystem::exists(Scratch("out.sub")));
        } else {
            EXPECT_TRUE(boxes.empty());
            const std::string out = ReadBytes(Scratch("out.sub"));
            // Built piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "{" + string.
            std::string head = "{";
            head += std::to_string(c.startFrame);
            head += '}';
            EXPECT_EQ(out.substr(0, out.find('}') + 1), head);
        }
    }
}
