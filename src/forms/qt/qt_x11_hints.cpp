#include "qt_x11_hints.h"

#include <QGuiApplication>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The Motif window-manager hints, as every X11 window manager reads them.
constexpr std::uint32_t kHintsFunctions = 1u << 0, kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2, kFunctionClose = 1u << 5;
constexpr std::uint32_t kDecorBorder = 1u << 1, kDecorTitle = 1u << 3, kDecorMenu = 1u << 4;

xcb_connection_t* Connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply) atom = reply->atom;
    std::free(reply);
    return atom;
}

void SetProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 xcb_atom_t type, std::uint8_t format, std::uint32_t length, const void* data) {
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, format, length,
                        data);
}

}  // namespace

void SetX11FixedFrameHints(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> hints = {kHintsFunctions | kHintsDecorations,
                                                kFunctionMove | kFunctionClose,
                                                kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    const xcb_atom_t motif = Atom(connection, "_MOTIF_WM_HINTS");
    SetProperty(connection, id, motif, motif, 32, hints.size(), hints.data());
    xcb_flush(connection);
}

void SetX11IconName(QWidget& window, const QString& name) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const QByteArray latin1 = name.toLatin1(), utf8 = name.toUtf8();
    SetProperty(connection, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8,
                static_cast<std::uint32_t>(latin1.size()), latin1.constData());
    SetProperty(connection, id, Atom(connection, "_NET_WM_ICON_NAME"),
                Atom(connection, "UTF8_STRING"), 8, static_cast<std::uint32_t>(utf8.size()),
                utf8.constData());
    xcb_flush(connection);
}

void SetX11SkipTaskbar(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    // Qt adds its own states to the property on mapping, keeping these.
    const xcb_atom_t atoms[] = {skip};
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, atoms);
    xcb_flush(connection);
}
