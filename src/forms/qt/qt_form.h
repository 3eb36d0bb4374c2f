// The Qt window of a form: a top-level widget whose client area scrolls when
// it gets smaller than the designed controls.
#pragma once

#include <QFont>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <map>

#include "driver.h"

class TQtFormWindow;

class TQtFormDriver : public TFormDriver {
public:
    TQtFormDriver(TForm& form, const TFormDesign& design);
    ~TQtFormDriver() override;

    std::unique_ptr<TTextDriver> CreateLabel(TLabel& control, const TControlDesign& design,
                                             TControlDriver* parent) override;
    std::unique_ptr<TTextDriver> CreateGroupBox(TGroupBox& control, const TControlDesign& design,
                                                TControlDriver* parent) override;
    std::unique_ptr<TTextDriver> CreateButton(TButton& control, const TControlDesign& design,
                                              TControlDriver* parent) override;
    std::unique_ptr<TTextDriver> CreateEdit(TEdit& control, const TControlDesign& design,
                                            TControlDriver* parent) override;
    std::unique_ptr<TCheckBoxDriver> CreateCheckBox(TCheckBox& control,
                                                    const TControlDesign& design,
                                                    TControlDriver* parent) override;
    std::unique_ptr<TComboBoxDriver> CreateComboBox(TComboBox& control,
                                                    const TControlDesign& design,
                                                    TControlDriver* parent) override;
    std::unique_ptr<TProgressBarDriver> CreateProgressBar(TProgressBar& control,
                                                          const TControlDesign& design,
                                                          TControlDriver* parent) override;
    void ControlsCreated(const std::vector<TControl*>& tabChain) override;

    std::string Caption() const override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    TRect BoundsRect() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    bool Active() const override;
    TControl* ActiveControl() const override;

    QWidget* Window() const;
    QScrollArea* ScrollArea() const { return scroll_; }

private:
    QWidget* ParentWidget(TControlDriver* parent) const;
    template <class D>
    D Remember(TControl& control, D driver);

    const TFormDesign& design_;
    QPointer<TQtFormWindow> window_;
    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    QFont font_;
    std::map<const QWidget*, TControl*> controls_;
    bool shownOnce_ = false;
};

// The form that owns a top-level widget, or null.
TForm* QtFormOf(const QWidget* window);
