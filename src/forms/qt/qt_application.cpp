// The application on Qt Widgets: the toolkit object, the message loop, the
// error box and the regional settings.
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QStyleFactory>
#include <memory>

#include "application.h"
#include "driver.h"
#include "qt_form.h"
#include "qt_start.h"
#include "qt_text.h"
#include "qt_x11_hints.h"

namespace {

// The locale Qt takes its numbers from on Unix: LC_ALL, else LC_NUMERIC,
// else LANG. Read afresh each time, since Qt keeps its first reading.
QLocale NumericLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty()) return QLocale(QString::fromLatin1(value));
    }
    return QLocale::c();
}

// Passes the toolkit's announcement of new regional settings on.
class TLocaleWatcher : public QObject {
public:
    explicit TLocaleWatcher(TApplication& application) : application_(application) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::LocaleChange)
            application_.DispatchLocaleChange();
        return false;
    }

private:
    TApplication& application_;
};

class TQtApplicationDriver : public TApplicationDriver {
public:
    explicit TQtApplicationDriver(TApplication& application) : application_(application) {}

    void Initialize() override {
        if (app_) return;
        // The program takes nothing from its command line, so Qt gets none.
        static int argc = 1;
        static char name[] = "lumetta-converter";
        static char* argv[] = {name, nullptr};
        app_ = StartQApplication(argc, argv);
        // Draws group captions on the frame line, where the designs expect them.
        if (QStyle* style = QStyleFactory::create("Windows")) QApplication::setStyle(style);
        QApplication::setQuitOnLastWindowClosed(false);
        watcher_ = std::make_unique<TLocaleWatcher>(application_);
        app_->installEventFilter(watcher_.get());
    }

    // The title is the windows' icon name, which taskbars show; not Qt's
    // application name, which Qt would add to every caption. A window not
    // shown yet takes it when it is shown.
    void SetTitle(const std::string& title) override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (QtFormOf(window) && window->isVisible()) SetX11IconName(*window, ToQt(title));
    }

    void SetIcon(const std::string& id, std::span<const std::string_view> images) override {
        QGuiApplication::setDesktopFileName(ToQt(id));
        QIcon icon;
        for (std::string_view png : images) {
            QPixmap pixmap;
            if (pixmap.loadFromData(reinterpret_cast<const uchar*>(png.data()), png.size(), "PNG"))
                icon.addPixmap(pixmap);
        }
        QApplication::setWindowIcon(icon);
    }

    void Run() override {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }

    // Outside the loop there is nothing to end; Qt would instead make every
    // later modal loop return at once.
    void Terminate() override {
        if (running_) QCoreApplication::exit(0);
    }

    void ShowErrorBox(const std::string& text, const std::string& caption) override {
        QPointer<QWidget> previous = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Critical, ToQt(caption), ToQt(text), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        if (previous) previous->activateWindow();
    }

    std::string DecimalSeparatorText() override { return FromQt(NumericLocale().decimalPoint()); }

private:
    TApplication& application_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<TLocaleWatcher> watcher_;
    bool running_ = false;
};

}  // namespace

std::unique_ptr<TApplicationDriver> NewApplicationDriver(TApplication& application) {
    return std::make_unique<TQtApplicationDriver>(application);
}
