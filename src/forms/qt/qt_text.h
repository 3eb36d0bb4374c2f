// Conversions between the library's 8-bit texts and Qt's strings, and the
// link from a control's driver back to its widget.
#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

class TControlDriver;

// Texts and paths are UTF-8 on this platform, the encoding of the file system.
inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Implemented by every Qt control driver.
class TQtWidgetHolder {
public:
    virtual ~TQtWidgetHolder() = default;
    virtual QWidget* Widget() const = 0;
};

QWidget* QtWidgetOf(const TControlDriver& driver);
