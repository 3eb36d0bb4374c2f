#include "qt_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "application.h"
#include "form.h"
#include "qt_controls.h"
#include "qt_font.h"
#include "qt_text.h"
#include "qt_x11_hints.h"

// Until the window manager has framed the window, a classic frame is assumed:
// 4 pixels of border and a 19-pixel caption bar.
namespace {
constexpr int kAssumedBorder = 4;
constexpr int kAssumedCaption = 19;
}  // namespace

class TQtFormWindow : public QWidget {
public:
    TQtFormWindow(TForm& form, bool fixedFrame) : form_(form), fixedFrame_(fixedFrame) {}
    TForm& Form() const { return form_; }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The form decides: hide, or end the application.
        event->ignore();
        form_.DispatchClose();
    }

    // A window manager may fill the screen with any window (IceWM's
    // Fullscreen does, whatever the hints say); a fixed frame keeps its size.
    void changeEvent(QEvent* event) override {
        constexpr Qt::WindowStates kFilled = Qt::WindowFullScreen | Qt::WindowMaximized;
        if (fixedFrame_ && event->type() == QEvent::WindowStateChange &&
            (windowState() & kFilled))
            setWindowState(windowState() & ~kFilled);
        QWidget::changeEvent(event);
    }

private:
    TForm& form_;
    bool fixedFrame_;
};

TQtFormDriver::TQtFormDriver(TForm& form, const TFormDesign& design) : design_(design) {
    window_ = new TQtFormWindow(form, design.BorderStyle == TBorderStyle::bsDialog);
    window_->setObjectName(ToQt(design.Name));
    window_->setWindowTitle(ToQt(design.Caption));
    font_ = ChooseFormFont(design, *window_->style());
    window_->setFont(font_);

    scroll_ = new QScrollArea(window_);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    client_ = new QWidget;
    scroll_->setWidget(client_);

    int clientWidth = design.ClientWidth, clientHeight = design.ClientHeight;
    if (clientWidth == 0) {
        clientWidth = design.Width - 2 * kAssumedBorder;
        clientHeight = design.Height - 2 * kAssumedBorder - kAssumedCaption;
    }
    if (design.BorderStyle == TBorderStyle::bsDialog) {
        window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        window_->setFixedSize(clientWidth, clientHeight);
    } else {
        window_->resize(clientWidth, clientHeight);
    }
    window_->move(design.Left, design.Top);
}

TQtFormDriver::~TQtFormDriver() { delete window_.data(); }

QWidget* TQtFormDriver::Window() const { return window_; }

QWidget* TQtFormDriver::ParentWidget(TControlDriver* parent) const {
    return parent ? QtWidgetOf(*parent) : client_;
}

template <class D>
D TQtFormDriver::Remember(TControl& control, D driver) {
    controls_[QtWidgetOf(*driver)] = &control;
    return driver;
}

std::unique_ptr<TTextDriver> TQtFormDriver::CreateLabel(TLabel& control,
                                                        const TControlDesign& design,
                                                        TControlDriver* parent) {
    return Remember(control, NewQtLabel(control, design, ParentWidget(parent), font_));
}
std::unique_ptr<TTextDriver> TQtFormDriver::CreateGroupBox(TGroupBox& control,
                                                           const TControlDesign& design,
                                                           TControlDriver* parent) {
    return Remember(control, NewQtGroupBox(control, design, ParentWidget(parent), font_));
}
std::unique_ptr<TTextDriver> TQtFormDriver::CreateButton(TButton& control,
                                                         const TControlDesign& design,
                                                         TControlDriver* parent) {
    return Remember(control, NewQtButton(control, design, ParentWidget(parent), font_));
}
std::unique_ptr<TTextDriver> TQtFormDriver::CreateEdit(TEdit& control, const TControlDesign& design,
                                                       TControlDriver* parent) {
    return Remember(control, NewQtEdit(control, design, ParentWidget(parent), font_));
}
std::unique_ptr<TCheckBoxDriver> TQtFormDriver::CreateCheckBox(TCheckBox& control,
                                                               const TControlDesign& design,
                                                               TControlDriver* parent) {
    return Remember(control, NewQtCheckBox(control, design, ParentWidget(parent), font_));
}
std::unique_ptr<TComboBoxDriver> TQtFormDriver::CreateComboBox(TComboBox& control,
                                                               const TControlDesign& design,
                                                               TControlDriver* parent) {
    return Remember(control, NewQtComboBox(control, design, ParentWidget(parent), font_));
}
std::unique_ptr<TProgressBarDriver> TQtFormDriver::CreateProgressBar(TProgressBar& control,
                                                                     const TControlDesign& design,
                                                                     TControlDriver* parent) {
    return Remember(control, NewQtProgressBar(control, design, ParentWidget(parent), font_));
}

void TQtFormDriver::ControlsCreated(const std::vector<TControl*>& tabChain) {
    // The scroll range is what the controls cover.
    int right = 0, bottom = 0;
    for (const auto& [widget, control] : controls_) {
        if (widget->parentWidget() != client_) continue;
        right = std::max(right, widget->geometry().right() + 1);
        bottom = std::max(bottom, widget->geometry().bottom() + 1);
    }
    client_->setMinimumSize(right, bottom);

    for (std::size_t i = 0; i + 1 < tabChain.size(); ++i)
        QWidget::setTabOrder(QtWidgetOf(tabChain[i]->Driver()),
                             QtWidgetOf(tabChain[i + 1]->Driver()));
    if (!tabChain.empty()) QtWidgetOf(tabChain.front()->Driver())->setFocus();
}

std::string TQtFormDriver::Caption() const { return FromQt(window_->windowTitle()); }

void TQtFormDriver::Show() {
    // The window manager reads these when the window is mapped.
    if (design_.BorderStyle == TBorderStyle::bsDialog) SetX11FixedFrameHints(*window_);
    SetX11IconName(*window_, ToQt(Application->Title()));
    // The program has one taskbar entry, its main form's, as on Windows,
    // where the application's window owns every form (the About window
    // keeps its frame and its buttons).
    if (!window_->isVisible() && Application->MainForm() && &window_->Form() != Application->MainForm())
        SetX11SkipTaskbar(*window_);
    // Brought to the front, a minimised form comes back: without a taskbar
    // entry there would be no other way.
    if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (shownOnce_ || design_.Width == 0) {
        shownOnce_ = true;
        return;
    }
    shownOnce_ = true;
    // Once the window manager has put its frame around the window, make the
    // outer size the designed one. Gives up quietly where there is no frame,
    // and where the window was given another size meanwhile (by the user,
    // say), which stands.
    auto* timer = new QTimer(window_);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, window_, [this, timer, tries = 0, shown = window_->size()]() mutable {
        const QSize outer = window_->frameGeometry().size(), inner = window_->size();
        if (inner != shown) {
            timer->deleteLater();
        } else if (outer != inner) {
            window_->resize(design_.Width - (outer.width() - inner.width()),
                            design_.Height - (outer.height() - inner.height()));
            timer->deleteLater();
        } else if (++tries > 50) {
            timer->deleteLater();
        }
    });
    timer->start();
}

void TQtFormDriver::Hide() { window_->hide(); }
bool TQtFormDriver::Visible() const { return window_->isVisible(); }

TRect TQtFormDriver::BoundsRect() const {
    const QRect frame = window_->frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

int TQtFormDriver::ClientWidth() const { return window_->width(); }
int TQtFormDriver::ClientHeight() const { return window_->height(); }
bool TQtFormDriver::Active() const { return window_->isActiveWindow(); }

TControl* TQtFormDriver::ActiveControl() const {
    for (const QWidget* widget = window_->focusWidget(); widget; widget = widget->parentWidget()) {
        auto found = controls_.find(widget);
        if (found != controls_.end()) return found->second;
    }
    return nullptr;
}

TForm* QtFormOf(const QWidget* window) {
    auto* form = dynamic_cast<const TQtFormWindow*>(window);
    return form ? &form->Form() : nullptr;
}

std::unique_ptr<TFormDriver> NewFormDriver(TForm& form, const TFormDesign& design) {
    return std::make_unique<TQtFormDriver>(form, design);
}
