/*
 * A form checks its design, creates its platform window, then builds one component per design
 * entry, each registering the form as its owner. The design's tab chain is mapped to those
 * controls and passed once to the window driver. BindEvents binds handlers later by looking up
 * each OnClick name with MethodAddress. User close requests arrive through DispatchClose.
 */
#include "form.h"

#include "application.h"
#include "dialogs.h"
#include "driver.h"

TForm::TForm(TComponent* Owner, const TFormDesign& design)
    : TComponent(Owner), design_(design) {
    SetName(design.Name);
    // The design is checked first, so a bad design throws before any window exists. The driver
    // must exist before the controls, whose constructors ask it for theirs.
    CheckDesign(design_);
    driver_ = NewFormDriver(*this, design_);
    CreateComponents();
}

TForm::~TForm() {
    // The controls go before the window that holds them.
    while (!Components().empty()) delete Components().back();
    driver_.reset();
    if (Application) Application->FormDestroyed(this);
}

void TForm::CreateComponents() {
    for (const TControlDesign& design : design_.Controls) {
        TControl* parent = nullptr;
        // CheckDesign has ensured the parent is an earlier group box, so this lookup finds it.
        if (!design.Parent.empty()) parent = FindComponent<TGroupBox>(design.Parent);
        switch (design.Kind) {
        case TControlKind::Label: new TLabel(*this, parent, design); break;
        case TControlKind::GroupBox: new TGroupBox(*this, parent, design); break;
        case TControlKind::Edit: new TEdit(*this, parent, design); break;
        case TControlKind::Button: new TButton(*this, parent, design); break;
        case TControlKind::CheckBox: new TCheckBox(*this, parent, design); break;
        case TControlKind::ComboBox: new TComboBox(*this, parent, design); break;
        case TControlKind::ProgressBar: new TProgressBar(*this, parent, design); break;
        case TControlKind::OpenDialog: new TOpenDialog(this, design); break;
        case TControlKind::SaveDialog: new TSaveDialog(this, design); break;
        }
    }
    std::vector<TControl*> chain;
    for (const TControlDesign* design : TabChain(design_))
        chain.push_back(FindComponent<TControl>(design->Name));
    driver_->ControlsCreated(chain);
}

// The empty handler returned here makes BindEvents throw for any design event on a form that does
// not override this.
TNotifyEvent TForm::MethodAddress(const std::string&) { return {}; }

void TForm::BindEvents() {
    for (const TControlDesign& design : design_.Controls) {
        if (design.OnClick.empty()) continue;
        const std::string method(design.OnClick);
        TNotifyEvent handler = MethodAddress(method);
        if (!handler)
            throw Exception(std::string(design_.Name) + "." + std::string(design.Name) +
                            ".OnClick: no method " + method);
        FindComponent<TControl>(design.Name)->OnClick = std::move(handler);
    }
}

std::string TForm::Caption() const { return driver_->Caption(); }
void TForm::Show() { driver_->Show(); }
void TForm::Hide() { driver_->Hide(); }
bool TForm::Visible() const { return driver_->Visible(); }

void TForm::Close() {
    Hide();
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::DispatchClose() {
    Application->HandleEvent([this] { Close(); });
}

TRect TForm::BoundsRect() const { return driver_->BoundsRect(); }
int TForm::ClientWidth() const { return driver_->ClientWidth(); }
int TForm::ClientHeight() const { return driver_->ClientHeight(); }
bool TForm::Active() const { return driver_->Active(); }
TControl* TForm::ActiveControl() const { return driver_->ActiveControl(); }
