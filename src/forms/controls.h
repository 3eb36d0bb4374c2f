// The standard controls the windows are built from. Each one is made from
// its stored design by its form and drawn by the platform's driver; reading
// a property asks the platform, so a test sees what the user sees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes.h"
#include "design.h"

class TForm;
class TControlDriver;
class TTextDriver;
class TCheckBoxDriver;
class TComboBoxDriver;
class TProgressBarDriver;

class TControl : public TComponent {
public:
    ~TControl() override;

    TForm* Form() const { return form_; }
    TControl* Parent() const { return parent_; }  // a group box, or null: the form
    TControlKind Kind() const { return kind_; }

    // Bounds as the platform placed the control, relative to its parent.
    TRect BoundsRect() const;
    int Left() const { return BoundsRect().Left; }
    int Top() const { return BoundsRect().Top; }
    int Width() const { return BoundsRect().Width; }
    int Height() const { return BoundsRect().Height; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Focused() const;
    void SetFocus();

    // The click event; check boxes raise it on every change of their state.
    TNotifyEvent OnClick;
    // Raises OnClick, unguarded: an error goes to the caller.
    virtual void Click();
    // The platform reports a click by the user: Click() inside the
    // application's one guard.
    void DispatchClick();

    // The platform's side of the control; for backends and their test drivers.
    TControlDriver& Driver() const { return *driver_; }

protected:
    TControl(TForm& form, TControl* parent, const TControlDesign& design);
    void SetDriver(std::unique_ptr<TControlDriver> driver);
    // Where a new control's driver goes: its parent's driver, null for the form.
    TControlDriver* ParentDriver() const;

private:
    TForm* form_;
    TControl* parent_;
    TControlKind kind_;
    std::unique_ptr<TControlDriver> driver_;
};

// A control with one text: the caption of a label, box or button.
class TTextControl : public TControl {
public:
    std::string Caption() const;
    void SetCaption(const std::string& caption);

protected:
    TTextControl(TForm& form, TControl* parent, const TControlDesign& design);
    void SetTextDriver(std::unique_ptr<TTextDriver> driver);

private:
    TTextDriver* text_ = nullptr;
};

class TLabel : public TTextControl {
public:
    TLabel(TForm& form, TControl* parent, const TControlDesign& design);
};

class TGroupBox : public TTextControl {
public:
    TGroupBox(TForm& form, TControl* parent, const TControlDesign& design);
};

class TButton : public TTextControl {
public:
    TButton(TForm& form, TControl* parent, const TControlDesign& design);
};

// A single-line edit field; its text is what Caption() holds for the others.
class TEdit : public TTextControl {
public:
    TEdit(TForm& form, TControl* parent, const TControlDesign& design);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }
};

class TCheckBox : public TTextControl {
public:
    TCheckBox(TForm& form, TControl* parent, const TControlDesign& design);
    bool Checked() const;
    // A change of state raises OnClick, as a click by the user does.
    void SetChecked(bool checked);

private:
    TCheckBoxDriver* check_;
};

// An editable combo box: a text field with a drop-down list of items.
class TComboBox : public TTextControl {
public:
    TComboBox(TForm& form, TControl* parent, const TControlDesign& design);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }
    std::vector<std::string> Items() const;
    // Puts item `index` into the text field, as picking it from the list does.
    void SelectItem(int index);

private:
    TComboBoxDriver* combo_;
};

class TProgressBar : public TControl {
public:
    TProgressBar(TForm& form, TControl* parent, const TControlDesign& design);
    int Min() const;
    int Max() const;
    int Position() const;
    // The bar is redrawn before this returns, so it moves even while the
    // caller keeps the message loop waiting.
    void SetPosition(int position);

private:
    TProgressBarDriver* bar_;
};
