#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>

namespace korvane::test {

namespace detail {

// Ends a child by its PID: politely, then for good.
inline void endChild(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// The child ends with the test even when the test is killed before it could end the child.
inline void endWithTest(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Reads lines from the child until one equals `line`; false when the child ends or the time is up.
inline bool waitForLine(QProcess& process, const QByteArray& line, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == line)
                return true;
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(200);
    }
    return false;
}

} // namespace detail

// A D-Bus daemon of the test's own that stands in for the system bus: anyone may own any name
// and call anything. Optionally it knows how to start a service it never manages to start, as
// a system where that service is installed but not running.
class PrivateSystemBus {
public:
    PrivateSystemBus() = default;
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;
    ~PrivateSystemBus() { detail::endChild(_daemon); }

    // Empty when the bus is up, else why not.
    QString start(const QString& unstartableService = {})
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return QStringLiteral("dbus-daemon is not installed (scripts/setup installs it)");
        if (!_dir.isValid())
            return QStringLiteral("no temporary folder");
        QString services;
        if (!unstartableService.isEmpty()) {
            QDir(_dir.path()).mkdir(QStringLiteral("services"));
            QFile file(_dir.filePath(QStringLiteral("services/%1.service").arg(unstartableService)));
            if (!file.open(QIODevice::WriteOnly))
                return QStringLiteral("cannot write a service file");
            file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/false\n").arg(unstartableService).toUtf8());
            services = QStringLiteral("<servicedir>%1</servicedir>").arg(_dir.filePath(QStringLiteral("services")));
        }
        QFile config(_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the bus configuration");
        // The policy of the session bus: anyone may own any name, send anything and receive anything.
        config.write(QStringLiteral("<busconfig>\n"
                                    "  <type>system</type>\n"
                                    "  <listen>unix:dir=%1</listen>\n"
                                    "  <auth>EXTERNAL</auth>\n"
                                    "  %2\n"
                                    "  <policy context=\"default\">\n"
                                    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                    "    <allow eavesdrop=\"true\"/>\n"
                                    "    <allow own=\"*\"/>\n"
                                    "  </policy>\n"
                                    "</busconfig>\n")
                         .arg(_dir.path(), services)
                         .toUtf8());
        config.close();
        detail::endWithTest(_daemon);
        _daemon.setStandardErrorFile(_dir.filePath(QStringLiteral("bus.log")));
        _daemon.start(program,
            { QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--config-file"),
                config.fileName(), QStringLiteral("--print-address=1") });
        QElapsedTimer waited;
        waited.start();
        while (!_daemon.canReadLine() && waited.elapsed() < 20000 && _daemon.state() != QProcess::NotRunning)
            _daemon.waitForReadyRead(200);
        if (!_daemon.canReadLine())
            return QStringLiteral("dbus-daemon did not come up");
        address = _daemon.readLine().trimmed();
        return {};
    }

    QByteArray address;

private:
    QTemporaryDir _dir;
    QProcess _daemon;
};

// fake_network_manager.py on a bus: starts online over Ethernet, then goes offline and back on
// command.
class FakeNetworkManager {
public:
    FakeNetworkManager() = default;
    FakeNetworkManager(const FakeNetworkManager&) = delete;
    FakeNetworkManager& operator=(const FakeNetworkManager&) = delete;

    ~FakeNetworkManager()
    {
        // It ends when its input closes; by its PID when it does not.
        _service.closeWriteChannel();
        if (!_service.waitForFinished(10000))
            detail::endChild(_service);
    }

    // Empty when the service owns its name on the bus, else why not.
    QString start(const QByteArray& busAddress)
    {
        // Debian's interpreter: python3-gi is installed for it, not for one found earlier on PATH.
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            return QStringLiteral("/usr/bin/python3 is missing (scripts/setup installs it)");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(busAddress));
        _service.setProcessEnvironment(environment);
        _service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        detail::endWithTest(_service);
        _service.start(python, { QStringLiteral(FAKE_NETWORK_MANAGER) });
        if (!detail::waitForLine(_service, "ready", 30000)) {
            detail::endChild(_service);
            return QStringLiteral("the stand-in NetworkManager did not start (is python3-gi installed?)");
        }
        return {};
    }

    // "offline", "online" or "state N"; true once its signals are on the bus.
    bool send(const QByteArray& command)
    {
        _service.write(command + '\n');
        return detail::waitForLine(_service, "ok", 30000);
    }

private:
    QProcess _service;
};

} // namespace korvane::test
