// The test driver on Qt: real input events through QTest, and a watcher
// that answers the modal dialogs while their own loops run.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <set>

#include "application.h"
#include "controls.h"
#include "driver.h"
#include "form.h"
#include "qt_font.h"
#include "qt_form.h"
#include "qt_text.h"
#include "testing/ui_driver.h"

namespace {

QWidget* WidgetOf(TControl& control) { return QtWidgetOf(control.Driver()); }

QWidget* WindowOf(TForm& form) { return static_cast<TQtFormDriver&>(form.Driver()).Window(); }

// Where keys go: the edit part of a combo box, else the control itself.
QWidget* KeyTarget(TControl& control) {
    QWidget* widget = WidgetOf(control);
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        return combo->lineEdit();
    return widget;
}

Qt::Key QtKey(TKey key) {
    switch (key) {
    case TKey::Enter: return Qt::Key_Return;
    case TKey::Escape: return Qt::Key_Escape;
    case TKey::Tab: return Qt::Key_Tab;
    case TKey::Space: return Qt::Key_Space;
    case TKey::Down: return Qt::Key_Down;
    }
    return Qt::Key_unknown;
}

class TPaintRecorder : public QObject {
public:
    std::vector<int> positions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* bar = qobject_cast<QProgressBar*>(watched)) positions.push_back(bar->value());
        return false;
    }
};

class TQtUiDriver : public TUiDriver {
public:
    TQtUiDriver() {
        // Modal dialogs run their own loops; this timer fires inside them.
        watcher_.setInterval(15);
        QObject::connect(&watcher_, &QTimer::timeout, [this] { Watch(); });
        watcher_.start();
    }

    void Click(TControl& control) override {
        QWidget* widget = WidgetOf(control);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
            widget = combo->lineEdit();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        ProcessEvents();
    }

    void TypeText(TControl& control, const std::string& text) override {
        QWidget* target = KeyTarget(control);
        target->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(target, ToQt(text));
        ProcessEvents();
    }

    void PressKey(TControl& control, TKey key) override {
        QTest::keyClick(KeyTarget(control), QtKey(key));
        ProcessEvents();
    }

    void CloseByUser(TForm& form) override {
        WindowOf(form)->close();
        ProcessEvents();
    }

    void MoveAndResize(TForm& form, int left, int top, int clientWidth, int clientHeight) override {
        QWidget* window = WindowOf(form);
        // The platform may still deliver the geometry of an earlier step
        // (on a loaded machine, late): a user's drag ends where the user
        // lets go, so this one does too.
        const QSize wanted(clientWidth, clientHeight);
        for (int tries = 0; tries < 50; ++tries) {
            window->move(left, top);
            window->resize(wanted);
            QTest::qWait(tries == 0 ? 0 : 20);
            QCoreApplication::processEvents();
            if (window->size() == wanted && window->pos() == QPoint(left, top)) break;
        }
    }

    void QueueFileDialogAnswer(const TFileDialogAnswer& answer) override { answers_.push_back(answer); }

    std::vector<TSeenFileDialog> TakeFileDialogs() override { return std::exchange(dialogs_, {}); }
    std::vector<TSeenMessageBox> TakeMessageBoxes() override { return std::exchange(boxes_, {}); }

    TSeenFrame Frame(TForm& form) override {
        QWidget* window = WindowOf(form);
        const Qt::WindowFlags flags = window->windowFlags();
        const bool custom = flags & Qt::CustomizeWindowHint;
        TSeenFrame frame;
        frame.Resizable = window->minimumSize() != window->maximumSize();
        frame.MinimizeButton = !custom || (flags & Qt::WindowMinimizeButtonHint);
        frame.MaximizeButton = (!custom && frame.Resizable) || (flags & Qt::WindowMaximizeButtonHint);
        frame.CloseButton = !custom || (flags & Qt::WindowCloseButtonHint);
        QScrollArea* scroll = static_cast<TQtFormDriver&>(form.Driver()).ScrollArea();
        frame.HorizontalScrollBar = scroll->horizontalScrollBar()->isVisible();
        frame.VerticalScrollBar = scroll->verticalScrollBar()->isVisible();
        return frame;
    }

    TForm* FrontForm() override { return QtFormOf(QApplication::activeWindow()); }

    bool CaptionFits(TControl& control) override {
        QWidget* widget = WidgetOf(control);
        QString caption;
        if (auto* text = dynamic_cast<TTextDriver*>(&control.Driver())) caption = ToQt(text->Text());
        const TControlDesign* design = nullptr;
        for (const TControlDesign& d : control.Form()->Design().Controls)
            if (d.Name == control.Name()) design = &d;
        const int room = design && design->AutoSize ? design->Width : widget->width();
        return ::CaptionFits(control.Kind(), caption, widget->font(), room, *widget->style());
    }

    std::string FontFamily(TControl& control) override {
        return FromQt(QFontInfo(WidgetOf(control)->font()).family());
    }

    void RecordPaints(TProgressBar& bar) override {
        recorder_.positions.clear();
        WidgetOf(bar)->installEventFilter(&recorder_);
    }

    std::vector<int> PaintedPositions() override { return recorder_.positions; }

    void ChangeLocale(const std::string& localeName) override {
        qputenv("LC_ALL", QByteArray::fromStdString(localeName));
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
    }

    void ProcessEvents() override {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    // Looks at the modal widget on top and answers it once.
    void Watch() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (FirstLook(box)) AnswerMessageBox(box);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (FirstLook(dialog)) {
                AnswerFileDialog(dialog);
            } else if (!dialogs_.empty() && !dialogs_.back().Complaints.empty()) {
                // Agreeing to replace closes the dialog on its own, but not
                // always before the next look: give it time before deciding.
                if (currentAnswer_.ReplaceExisting && ++looksSinceReplace_ < kReplaceGraceLooks) return;
                // Still open after its answer: it refused the name.
                dialogs_.back().CancelledAfterComplaint = true;
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
    }

    // True the first time `widget` is seen; dialogs live on the stack, so a
    // later one may come at the same address.
    bool FirstLook(QObject* widget) {
        if (!handled_.insert(widget).second) return false;
        QObject::connect(widget, &QObject::destroyed, &watcher_,
                         [this, widget] { handled_.erase(widget); });
        return true;
    }

    void AnswerMessageBox(QMessageBox* box) {
        if (qobject_cast<QFileDialog*>(box->parentWidget()) && !dialogs_.empty()) {
            dialogs_.back().Complaints.push_back(FromQt(box->text()));
            const bool replace = currentAnswer_.ReplaceExisting;
            QAbstractButton* button = box->button(replace ? QMessageBox::Yes : QMessageBox::No);
            if (!button) button = box->button(QMessageBox::Ok);
            Press(button ? button : box->escapeButton());
            return;
        }
        TSeenMessageBox seen;
        seen.Caption = FromQt(box->windowTitle());
        seen.Text = FromQt(box->text());
        seen.ErrorIcon = box->icon() == QMessageBox::Critical;
        for (QAbstractButton* button : box->buttons()) seen.Buttons.push_back(FromQt(button->text()));
        // Application-modal and on top: Qt lets no other window take input.
        seen.OtherWindowsDisabled = box->windowModality() == Qt::ApplicationModal &&
                                    QApplication::activeModalWidget() == box;
        boxes_.push_back(seen);
        Press(box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->escapeButton());
    }

    void AnswerFileDialog(QFileDialog* dialog) {
        looksSinceReplace_ = 0;
        TSeenFileDialog seen;
        seen.Save = dialog->acceptMode() == QFileDialog::AcceptSave;
        seen.Title = FromQt(dialog->windowTitle());
        seen.Directory = FromQt(dialog->directory().absolutePath());
        seen.Modal = dialog->isModal();
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (nameBox) seen.NameBox = FromQt(nameBox->text());
        if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) {
            seen.FilterShown = FromQt(types->currentText());
            for (int i = 0; i < types->count(); ++i) seen.FilterEntries.push_back(FromQt(types->itemText(i)));
        }
        currentAnswer_ = TFileDialogAnswer{false, {}, true};
        if (!answers_.empty()) {
            currentAnswer_ = answers_.front();
            answers_.pop_front();
        }
        dialogs_.push_back(seen);
        if (!currentAnswer_.Confirm || !nameBox) {
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        const QString name = ToQt(currentAnswer_.FileName);
        // Queued, so a question the dialog asks gets its own turn of this timer.
        QTimer::singleShot(0, nameBox, [nameBox, name] {
            nameBox->clear();
            QTest::keyClicks(nameBox, name);
            QTest::keyClick(nameBox, Qt::Key_Return);
        });
    }

    static void Press(QAbstractButton* button) {
        if (!button) return;
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    QTimer watcher_;
    std::deque<TFileDialogAnswer> answers_;
    TFileDialogAnswer currentAnswer_;
    static constexpr int kReplaceGraceLooks = 200;
    int looksSinceReplace_ = 0;
    std::vector<TSeenFileDialog> dialogs_;
    std::vector<TSeenMessageBox> boxes_;
    std::set<const QObject*> handled_;
    TPaintRecorder recorder_;
};

}  // namespace

void PrepareTestPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a runtime folder of the user's own, and says so on every
    // start without one (a test run as root, a container): one made for
    // this process (0700), removed at its end.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        if (runtime.isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
}

std::unique_ptr<TUiDriver> NewUiDriver() { return std::make_unique<TQtUiDriver>(); }
