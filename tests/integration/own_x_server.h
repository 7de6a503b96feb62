#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace korvane::test {

// An Xvfb of the test's own, on a display number it picks itself, and a client of it that plays
// the window manager by writing the EWMH properties a real one would write.
class OwnXServer {
public:
    OwnXServer() = default;
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    ~OwnXServer()
    {
        if (_connection)
            xcb_disconnect(_connection);
        if (_server.state() != QProcess::NotRunning) {
            _server.terminate();
            if (!_server.waitForFinished(5000)) {
                _server.kill();
                _server.waitForFinished(5000);
            }
        }
    }

    // Empty when Xvfb is not installed or does not come up.
    QString start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return QStringLiteral("Xvfb is not installed");
        _server.setStandardErrorFile(QProcess::nullDevice());
        // -displayfd 1: Xvfb takes a free display number and writes it on its standard output when ready.
        _server.start(program,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24") });
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        while (!number.contains('\n') && waited.elapsed() < 15000 && _server.state() != QProcess::NotRunning) {
            _server.waitForReadyRead(500);
            number += _server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return QStringLiteral("Xvfb did not come up");
        display = ':' + number.trimmed();
        _connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(_connection) != 0)
            return QStringLiteral("Xvfb does not accept connections");
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        return {};
    }

    xcb_atom_t atom(const char* name)
    {
        const auto cookie = xcb_intern_atom(_connection, 0, std::uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(_connection, cookie, nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    }

    xcb_window_t createWindow()
    {
        const xcb_window_t window = xcb_generate_id(_connection);
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, window, _root, 0, 0, 100, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }

    void destroyWindow(xcb_window_t window) { xcb_destroy_window(_connection, window); }

    void setCardinal(xcb_window_t window, const char* property, std::uint32_t value)
    {
        xcb_change_property(
            _connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_CARDINAL, 32, 1, &value);
    }

    void setText(xcb_window_t window, const char* property, xcb_atom_t type, const QByteArray& text)
    {
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, atom(property), type, 8,
            std::uint32_t(text.size()), text.constData());
    }

    void setRootWindows(const char* property, const std::vector<xcb_window_t>& windows)
    {
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _root, atom(property), XCB_ATOM_WINDOW, 32,
            std::uint32_t(windows.size()), windows.data());
    }

    void deleteRootProperty(const char* property) { xcb_delete_property(_connection, _root, atom(property)); }

    // A round trip: every change above is in effect for the next client that asks.
    void sync() { std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr)); }

    QByteArray display;

private:
    QProcess _server;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = 0;
};

} // namespace korvane::test
