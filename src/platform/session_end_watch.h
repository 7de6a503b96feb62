#pragma once

#include <QObject>

class QSocketNotifier;

namespace korvane {

// Tells when the client is about to be ended by someone it cannot refuse: the desktop session
// ends or the system shuts down (the session manager's last request), or, on Unix, a SIGTERM or
// SIGHUP arrives, as systemd and terminal hang-ups send them. One at a time per process.
class SessionEndWatch : public QObject {
    Q_OBJECT

public:
    explicit SessionEndWatch(QObject* parent = nullptr);
    ~SessionEndWatch() override;

signals:
    // byProcessSignal: nobody will end the event loop for us; the receiver quits when done.
    void ending(bool byProcessSignal);

private:
    void _readSignal();

    QSocketNotifier* _notifier = nullptr;
};

} // namespace korvane
