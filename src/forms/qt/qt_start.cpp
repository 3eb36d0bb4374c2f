#include "qt_start.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct THeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<THeldMessage> held;
QtMessageHandler passOn = nullptr;
const char* programName = "";

QString Reason() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform.startsWith("xcb")) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return "DISPLAY is not set";
    // Qt names the display or the platform that failed in its first word on it.
    for (const THeldMessage& message : held)
        if (message.category.startsWith("qt.qpa")) return message.text.trimmed();
    return held.empty() ? QString("the window system did not start") : held.back().text.trimmed();
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    held.push_back({type, context.category, text});
    if (type != QtFatalMsg) return;
    // Qt aborts when this returns; nothing of the program has started yet.
    const QByteArray line =
        QByteArray(programName) + ": cannot open a display (" + Reason().toLocal8Bit() + ")\n";
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

std::unique_ptr<QApplication> StartQApplication(int& argc, char** argv) {
    programName = argv[0];
    passOn = qInstallMessageHandler(&HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(passOn);
    for (const THeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (passOn)
            passOn(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
    held.clear();
    return application;
}
