#include "platform/qt_clipboard.h"
#include "platform/qt_connectivity.h"
#include "platform/qt_display_list.h"
#include "support/test_main.h"
#include "support/wait_for.h"

#include <QClipboard>
#include <QFile>
#include <QNetworkInformation>
#include <QScreen>

using namespace korvane;

// The Qt implementations of the small platform services, on the offscreen platform.
class PlatformServicesTest : public QObject {
    Q_OBJECT

private slots:
    void displaysAsTheScreensReportThem()
    {
        QtDisplayList list;
        const auto displays = list.displays();
        QCOMPARE(qsizetype(displays.size()), QGuiApplication::screens().size());
        const DisplayInfo& first = displays.front();
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(first.id, 0);
        QCOMPARE(first.width, double(screen->geometry().width()));
        QCOMPARE(first.height, double(screen->geometry().height()));
        QVERIFY(first.scaleFactor.has_value());
        QCOMPARE(first.visibleArea, QRectF(screen->availableGeometry()));
    }

    void clipboardIsEmptied()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("answers copied from elsewhere"));
        QtClipboard clipboard;
        clipboard.setText(QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // Made during start-up, it must not start the backend's monitors before anyone asks; the
    // first listener loads the backend: Qt's, or GLib's monitor, whose library comes with it.
    // Runs before any other use of the backend in this process.
    void connectivityLoadsItsBackendOnFirstListener()
    {
        const auto glibMonitorLoaded = [] {
#ifdef Q_OS_LINUX
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libgio-2.0.so");
#else
            return false;
#endif
        };
        QtConnectivity connectivity;
        QVERIFY(!QNetworkInformation::instance());
        QVERIFY(!glibMonitorLoaded());
        QObject listener;
        connect(&connectivity, &Connectivity::changed, &listener, [] {});
        QCoreApplication::sendPostedEvents(&connectivity);
        const bool loaded = QNetworkInformation::instance() != nullptr || glibMonitorLoaded();
        QCOMPARE(loaded, connectivity.hasBackend());
    }

    void connectivityNeverReportsNothing()
    {
        QtConnectivity connectivity;
        const auto kinds = connectivity.current();
        QVERIFY(!kinds.isEmpty());
        if (!connectivity.hasBackend())
            QCOMPARE(kinds, QList<ConnectionKind> { ConnectionKind::Other });
        qInfo("backend: %s, kinds: %d", qPrintable(connectivity.backendName()), int(kinds.constFirst()));
    }
};

KORVANE_TEST_MAIN(PlatformServicesTest)
#include "platform_services_test.moc"
