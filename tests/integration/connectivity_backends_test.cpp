#include "platform/qt_connectivity.h"
#include "private_system_bus.h"
#include "support/test_main.h"

#include <QNetworkInformation>
#include <QSignalSpy>

using namespace korvane;

namespace {

// Set in the child process that runs one case.
constexpr const char* childVariable = "KORVANE_CONNECTIVITY_CASE";

bool inChild()
{
    return qEnvironmentVariableIsSet(childVariable);
}

// Runs the current case again in a child of this test, behind `wrapper` (a program that runs
// the rest of its arguments): the backend is chosen once per process, and a network namespace
// must hold the whole process. Relays the child's output, skip and result.
void runInChild(const QStringList& wrapper = {})
{
    QString testCase = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag())
        testCase += QLatin1Char(':') + QString::fromUtf8(tag);
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath() << testCase;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), testCase);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.takeFirst(), command);
    // Generous: the child starts a bus, a Python service and Qt's plugins, sanitized, on a busy machine.
    const bool finished = child.waitForFinished(240000);
    if (!finished) {
        child.kill();
        child.waitForFinished(10000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    qInfo().noquote() << output;
    QVERIFY2(finished, "the case did not end within 4 minutes");
    static const QRegularExpression skipped(
        QStringLiteral(R"(^SKIP\s*:\s*\S+\(\S*\)\s*(.*)$)"), QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch match = skipped.match(output); match.hasMatch())
        QSKIP(qPrintable(match.captured(1)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

// Runs `program` with `arguments` to its end; empty when it exits with 0, else its error output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(10000);
        return program + QStringLiteral(" did not end");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + ' ' + arguments.join(' ') + QStringLiteral(": ") + QString::fromUtf8(process.readAll());
    return {};
}

QString ip(const QString& arguments)
{
    return run(QStringLiteral("ip"), arguments.split(QLatin1Char(' ')));
}

// The system bus that Qt's D-Bus module and GLib will connect to: set before either first does.
void useSystemBus(const QByteArray& address)
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
}

const QList<ConnectionKind> offline { ConnectionKind::None };

} // namespace

// QtConnectivity against Qt's real NetworkManager backend and GLib's real network monitor, each
// fed by a system of the test's own: a private D-Bus daemon as the system bus, with or without a
// stand-in NetworkManager, and a network namespace whose default route the test takes away and
// gives back.
class ConnectivityBackendsTest : public QObject {
    Q_OBJECT

private slots:
    // NetworkManager on the bus: its backend, with the device of the primary connection; a loss
    // reported as no connection, the return as the device again, and a manager that does not
    // know (asleep) as no evidence of a loss.
    void networkManagerReportsLossAndReturn()
    {
        if (!inChild())
            return runInChild();
        test::PrivateSystemBus bus;
        if (const QString why = bus.start(); !why.isEmpty())
            QSKIP(qPrintable(why));
        useSystemBus(bus.address);
        test::FakeNetworkManager networkManager;
        if (const QString why = networkManager.start(bus.address); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (!QNetworkInformation::availableBackends().contains(QStringLiteral("networkmanager")))
            QSKIP("Qt's NetworkManager backend is not installed");

        QtConnectivity connectivity;
        QSignalSpy reports(&connectivity, &Connectivity::changed);
        // The first listener starts the watch from the event loop: let it start before any change.
        QCoreApplication::sendPostedEvents(&connectivity);
        QCOMPARE(connectivity.backendName(), QStringLiteral("networkmanager"));
        const QList<ConnectionKind> wired { ConnectionKind::Ethernet };
        QCOMPARE(connectivity.current(), wired);
        const auto lastReport = [&reports] {
            return reports.isEmpty() ? QList<ConnectionKind> {}
                                     : reports.constLast().constFirst().value<QList<ConnectionKind>>();
        };

        QVERIFY(networkManager.send("offline"));
        QTRY_COMPARE_WITH_TIMEOUT(lastReport(), offline, 30000);
        QCOMPARE(connectivity.current(), offline);

        reports.clear();
        QVERIFY(networkManager.send("online"));
        QTRY_COMPARE_WITH_TIMEOUT(lastReport(), wired, 30000);
        QCOMPARE(connectivity.current(), wired);

        reports.clear();
        QVERIFY(networkManager.send("state 10"));
        QTRY_COMPARE_WITH_TIMEOUT(lastReport(), QList<ConnectionKind> { ConnectionKind::Other }, 30000);
    }

    // No NetworkManager: GLib's monitor, which follows the default route.
    void glibReportsLossAndReturn()
    {
        if (!inChild()) {
            if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()
                || QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
                QSKIP("unshare (util-linux) or ip (iproute2) is missing; scripts/setup installs them");
            // A user and network namespace of the test's own, where it may change the routes.
            const QStringList namespaced { QStringLiteral("unshare"), QStringLiteral("--user"),
                QStringLiteral("--map-root-user"), QStringLiteral("--net") };
            if (const QString why = run(namespaced.first(), namespaced.mid(1) << QStringLiteral("true"));
                !why.isEmpty())
                QSKIP(qPrintable(QStringLiteral("no network namespace of our own here: ") + why));
            return runInChild(namespaced);
        }
        QCOMPARE(ip(QStringLiteral("link set lo up")), QString());
        QCOMPARE(ip(QStringLiteral("route add default dev lo")), QString());
        // A bus without NetworkManager, so that neither the client nor GLib asks the machine's.
        test::PrivateSystemBus bus;
        if (const QString why = bus.start(); !why.isEmpty())
            QSKIP(qPrintable(why));
        useSystemBus(bus.address);

        QtConnectivity connectivity;
        QSignalSpy reports(&connectivity, &Connectivity::changed);
        QCoreApplication::sendPostedEvents(&connectivity);
        QCOMPARE(connectivity.backendName(), QStringLiteral("glib"));
        const QList<ConnectionKind> online { ConnectionKind::Other };
        QCOMPARE(connectivity.current(), online);
        const auto lastReport = [&reports] {
            return reports.isEmpty() ? QList<ConnectionKind> {}
                                     : reports.constLast().constFirst().value<QList<ConnectionKind>>();
        };

        QCOMPARE(ip(QStringLiteral("route del default dev lo")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(lastReport(), offline, 30000);
        QCOMPARE(connectivity.current(), offline);

        QCOMPARE(ip(QStringLiteral("route add default dev lo")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(lastReport(), online, 30000);
        QCOMPARE(connectivity.current(), online);
        // One report for each change.
        QCOMPARE(reports.size(), 2);
    }

    // Where NetworkManager does not run, whatever the bus, GLib's monitor is chosen.
    void withoutNetworkManagerGlibIsChosen_data()
    {
        QTest::addColumn<QString>("system");
        QTest::newRow("a bus without NetworkManager") << QStringLiteral("bus");
        QTest::newRow("NetworkManager installed, not running") << QStringLiteral("installed");
        QTest::newRow("no system bus") << QStringLiteral("none");
    }

    void withoutNetworkManagerGlibIsChosen()
    {
        if (!inChild())
            return runInChild();
        QFETCH(QString, system);
        QTemporaryDir nowhere;
        test::PrivateSystemBus bus;
        if (system == QStringLiteral("none")) {
            useSystemBus("unix:path=" + nowhere.filePath(QStringLiteral("no_bus")).toUtf8());
        } else {
            const QString installed
                = system == QStringLiteral("installed") ? QStringLiteral("org.freedesktop.NetworkManager") : QString();
            if (const QString why = bus.start(installed); !why.isEmpty())
                QSKIP(qPrintable(why));
            useSystemBus(bus.address);
        }
        QtConnectivity connectivity;
        QCOMPARE(connectivity.backendName(), QStringLiteral("glib"));
        QCOMPARE(connectivity.current().size(), 1);
    }
};

KORVANE_TEST_MAIN(ConnectivityBackendsTest)
#include "connectivity_backends_test.moc"
