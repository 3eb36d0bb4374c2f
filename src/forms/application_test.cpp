// The application's one guard and error box, and forms whose design names
// a handler they do not have.
#include <gtest/gtest.h>

#include <stdexcept>

#include "application.h"
#include "controls.h"
#include "form.h"
#include "ui_driver.h"

namespace {

// Button1's OnClick names "Button1Click", which TProbeForm answers through MethodAddress and
// TBrokenForm does not; Label1 collects a trail of runs.
constexpr TControlDesign kProbeControls[] = {
    {.Name = "Button1", .Kind = TControlKind::Button, .Left = 8, .Top = 8, .Width = 80,
     .Height = 25, .Text = "Go", .TabOrder = 0, .OnClick = "Button1Click"},
    {.Name = "Label1", .Kind = TControlKind::Label, .Left = 8, .Top = 40, .Width = 80,
     .Height = 25},
};

constexpr TFormDesign kProbeDesign = {
    .Name = "ProbeForm",
    .Caption = "Probe",
    .Left = 10,
    .Top = 10,
    .ClientWidth = 200,
    .ClientHeight = 100,
    .BorderStyle = TBorderStyle::bsDialog,
    .Controls = kProbeControls,
};

const TFormDesign& ProbeDesign() { return kProbeDesign; }

// A form whose handler does some work and then fails as the test says.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* Owner) : TForm(Owner, ProbeDesign()) {}
    // These initialisers run after the TForm base has been built from the design, so the lookups
    // see the controls it made.
    TButton* Button1 = FindComponent<TButton>("Button1");
    TLabel* Label1 = FindComponent<TLabel>("Label1");
    std::function<void()> fail;

    // Any other name gets an empty handler. The handler appends "ran;" before calling `fail`, so a
    // test can see work done before a throw.
    TNotifyEvent MethodAddress(const std::string& name) override {
        if (name != "Button1Click") return {};
        return [this](TObject*) {
            Label1->SetCaption(Label1->Caption() + "ran;");
            if (fail) fail();
        };
    }
};

// Names a handler that no form method answers to.
class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner, ProbeDesign()) {}
};

class ApplicationTest : public testing::Test {
protected:
    // The title is set first because every error box is captioned with it.
    void SetUp() override {
        Application->SetTitle("Lumetta Converter");
        Application->CreateForm(form_);
        form_->Show();
        ui_->ProcessEvents();
    }
    // ~TComponent takes the form out of the application's component list.
    void TearDown() override { delete form_; }

    TProbeForm* form_ = nullptr;
    std::unique_ptr<TUiDriver> ui_ = NewUiDriver();
};

}  // namespace

// ErrorBoxText adds a full stop only when the last byte is above '.'. So "value" gets one,
// "sentence." (equal to '.') and ")" (0x29, below it) do not, and a std::runtime_error is wrapped
// and gets one too.
TEST_F(ApplicationTest, EveryErrorLeavingAHandlerIsShownOnceAndTheLoopGoesOn) {
    const struct {
        std::function<void()> fail;
        const char* shown;
    } cases[] = {
        {[] { throw EConvertError("'x' is not a valid integer value"); },
         "'x' is not a valid integer value."},
        {[] { throw Exception("Already a sentence."); }, "Already a sentence."},
        {[] { throw Exception("Closed (by a parenthesis)"); }, "Closed (by a parenthesis)"},
        {[] { throw std::runtime_error("not of the family"); }, "not of the family."},
    };
    std::string trail;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        form_->fail = c.fail;
        // A click through the UI driver runs the handler inside the application's guard, so the
        // error becomes a box rather than a throw.
        ui_->Click(*form_->Button1);
        const auto boxes = ui_->TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "Lumetta Converter");
        EXPECT_EQ(boxes[0].Text, c.shown);
        EXPECT_TRUE(boxes[0].ErrorIcon);
        EXPECT_EQ(boxes[0].Buttons, std::vector<std::string>{"OK"});
        EXPECT_TRUE(boxes[0].OtherWindowsDisabled);
        // What the handler did before the error stays done.
        trail += "ran;";
        EXPECT_EQ(form_->Label1->Caption(), trail);
        ui_->ProcessEvents();
        EXPECT_TRUE(form_->Active());
    }
    // With no failure, the same click shows no box.
    form_->fail = nullptr;
    ui_->Click(*form_->Button1);
    EXPECT_TRUE(ui_->TakeMessageBoxes().empty());
}

TEST_F(ApplicationTest, ClickFromCodeLeavesTheErrorToTheCaller) {
    form_->fail = [] { throw EConvertError("from code"); };
    EXPECT_THROW(form_->Button1->Click(), EConvertError);
    EXPECT_TRUE(ui_->TakeMessageBoxes().empty());
}

TEST_F(ApplicationTest, AFormWithoutItsHandlerFailsAtCreationUnshown) {
    TBrokenForm* broken = nullptr;
    try {
        // CreateForm assigns `broken` before BindEvents throws, and never reaches the line that
        // sets the main form.
        Application->CreateForm(broken);
        FAIL() << "created";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "ProbeForm.Button1.OnClick: no method Button1Click");
    }
    ASSERT_NE(broken, nullptr);  // constructed, then refused its handlers
    EXPECT_FALSE(broken->Visible());
    EXPECT_NE(Application->MainForm(), broken);
    // Deleting it removes it from the application's components.
    delete broken;
}
