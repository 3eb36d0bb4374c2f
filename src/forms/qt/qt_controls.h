// Qt drivers of the standard controls: one widget each, placed absolutely
// at the designed bounds inside its parent.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "driver.h"
#include "qt_text.h"

// The operations every control shares, over a widget of type W.
template <class Base, class W>
class TQtControl : public Base, public TQtWidgetHolder {
public:
    explicit TQtControl(W* widget) : widget_(widget) {}
    ~TQtControl() override { delete widget_.data(); }  // null when its parent went first

    QWidget* Widget() const override { return widget_; }
    TRect BoundsRect() const override {
        const QRect g = widget_->geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }
    bool Enabled() const override { return widget_->isEnabled(); }
    void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
    bool Focused() const override { return widget_->hasFocus(); }
    void SetFocus() override { widget_->setFocus(Qt::OtherFocusReason); }

protected:
    W* widget() const { return widget_; }

private:
    QPointer<W> widget_;
};

// Creates the drivers of a form's controls; `client` holds the form's own
// children, `font` is the form's chosen font.
std::unique_ptr<TTextDriver> NewQtLabel(TLabel& control, const TControlDesign& design,
                                        QWidget* parent, const QFont& font);
std::unique_ptr<TTextDriver> NewQtGroupBox(TGroupBox& control, const TControlDesign& design,
                                           QWidget* parent, const QFont& font);
std::unique_ptr<TTextDriver> NewQtButton(TButton& control, const TControlDesign& design,
                                         QWidget* parent, const QFont& font);
std::unique_ptr<TTextDriver> NewQtEdit(TEdit& control, const TControlDesign& design,
                                       QWidget* parent, const QFont& font);
std::unique_ptr<TCheckBoxDriver> NewQtCheckBox(TCheckBox& control, const TControlDesign& design,
                                               QWidget* parent, const QFont& font);
std::unique_ptr<TComboBoxDriver> NewQtComboBox(TComboBox& control, const TControlDesign& design,
                                               QWidget* parent, const QFont& font);
std::unique_ptr<TProgressBarDriver> NewQtProgressBar(TProgressBar& control,
                                                     const TControlDesign& design,
                                                     QWidget* parent, const QFont& font);
