/*
 * Each control is a thin shell over its platform driver. The constructor asks the form's driver
 * for the control's driver and hands it to TControl, which owns it. The derived class keeps a
 * typed raw pointer to that same object. Property reads and writes go straight to the driver, so
 * nothing is cached here. User clicks arrive through DispatchClick, which runs Click inside the
 * application's guard.
 */
#include "controls.h"

#include "application.h"
#include "driver.h"
#include "form.h"

TControl::TControl(TForm& form, TControl* parent, const TControlDesign& design)
    : TComponent(&form),
      form_(&form),
      parent_(parent),
      kind_(design.Kind) {
    SetName(design.Name);
}

TControl::~TControl() = default;

void TControl::SetDriver(std::unique_ptr<TControlDriver> driver) { driver_ = std::move(driver); }

// parent_ is set in TControl's initialiser list, so derived constructors can call this before they
// have a driver of their own. For a control inside a group box it returns the box's driver.
TControlDriver* TControl::ParentDriver() const { return parent_ ? &parent_->Driver() : nullptr; }

// driver_ stays null until the derived constructor calls SetDriver, so none of these may be used
// from a constructor before then.
TRect TControl::BoundsRect() const { return driver_->BoundsRect(); }
bool TControl::Enabled() const { return driver_->Enabled(); }
void TControl::SetEnabled(bool enabled) { driver_->SetEnabled(enabled); }
bool TControl::Focused() const { return driver_->Focused(); }
void TControl::SetFocus() { driver_->SetFocus(); }

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DispatchClick() {
    Application->HandleEvent([this] { Click(); });
}

TTextControl::TTextControl(TForm& form, TControl* parent, const TControlDesign& design)
    : TControl(form, parent, design) {}

void TTextControl::SetTextDriver(std::unique_ptr<TTextDriver> driver) {
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards; the
    // object lives as long as TControl holds it.
    text_ = driver.get();
    SetDriver(std::move(driver));
}

std::string TTextControl::Caption() const { return text_->Text(); }
void TTextControl::SetCaption(const std::string& caption) { text_->SetText(caption); }

TLabel::TLabel(TForm& form, TControl* parent, const TControlDesign& design)
    : TTextControl(form, parent, design) {
    SetTextDriver(form.Driver().CreateLabel(*this, design, ParentDriver()));
}

TGroupBox::TGroupBox(TForm& form, TControl* parent, const TControlDesign& design)
    : TTextControl(form, parent, design) {
    SetTextDriver(form.Driver().CreateGroupBox(*this, design, ParentDriver()));
}

TButton::TButton(TForm& form, TControl* parent, const TControlDesign& design)
    : TTextControl(form, parent, design) {
    SetTextDriver(form.Driver().CreateButton(*this, design, ParentDriver()));
}

TEdit::TEdit(TForm& form, TControl* parent, const TControlDesign& design)
    : TTextControl(form, parent, design) {
    SetTextDriver(form.Driver().CreateEdit(*this, design, ParentDriver()));
}

TCheckBox::TCheckBox(TForm& form, TControl* parent, const TControlDesign& design)
    : TTextControl(form, parent, design) {
    auto driver = form.Driver().CreateCheckBox(*this, design, ParentDriver());
    // check_ and the text pointer set by SetTextDriver point at this one driver object.
    check_ = driver.get();
    SetTextDriver(std::move(driver));
}

bool TCheckBox::Checked() const { return check_->Checked(); }

void TCheckBox::SetChecked(bool checked) {
    // Setting the current state again returns here, so OnClick fires only on a real change, such
    // as false to true.
    if (checked == Checked()) return;
    check_->SetChecked(checked);
    // Click is called directly, not through DispatchClick, so a handler's exception reaches
    // whoever called SetChecked.
    Click();
}

TComboBox::TComboBox(TForm& form, TControl* parent, const TControlDesign& design)
    : TTextControl(form, parent, design) {
    auto driver = form.Driver().CreateComboBox(*this, design, ParentDriver());
    combo_ = driver.get();
    SetTextDriver(std::move(driver));
}

std::vector<std::string> TComboBox::Items() const { return combo_->Items(); }
void TComboBox::SelectItem(int index) { combo_->SelectItem(index); }

TProgressBar::TProgressBar(TForm& form, TControl* parent, const TControlDesign& design)
    : TControl(form, parent, design) {
    auto driver = form.Driver().CreateProgressBar(*this, design, ParentDriver());
    bar_ = driver.get();
    SetDriver(std::move(driver));
}

int TProgressBar::Min() const { return bar_->Min(); }
int TProgressBar::Max() const { return bar_->Max(); }
int TProgressBar::Position() const { return bar_->Position(); }
void TProgressBar::SetPosition(int position) { bar_->SetPosition(position); }
