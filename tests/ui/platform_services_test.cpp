#include "platform/qt_clipboard.h"
#include "platform/qt_connectivity.h"
#include "platform/qt_display_list.h"
#include "support/test_main.h"
#include "support/wait_for.h"

#include <QClipboard>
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
    // first listener loads the backend. Runs before any other use of the backend in this process.
    void connectivityLoadsItsBackendOnFirstListener()
    {
        QtConnectivity connectivity;
        QVERIFY(!QNetworkInformation::instance());
        QObject listener;
        connect(&connectivity, &Connectivity::changed, &listener, [] {});
        QCoreApplication::sendPostedEvents(&connectivity);
        const bool loaded = QNetworkInformation::instance() != nullptr;
        QCOMPARE(loaded, connectivity.hasBackend());
    }

    void connectivityNeverReportsNothing()
    {
        QtConnectivity connectivity;
        const auto kinds = connectivity.current();
        QVERIFY(!kinds.isEmpty());
        if (!connectivity.hasBackend())
            QCOMPARE(kinds, QList<ConnectionKind> { ConnectionKind::Other });
        qInfo("backend loaded: %s, kinds: %d", connectivity.hasBackend() ? "yes" : "no", int(kinds.constFirst()));
    }
};

KORVANE_TEST_MAIN(PlatformServicesTest)
#include "platform_services_test.moc"
