// The hub's profile dialog laid out offscreen in windows of several sizes.
#include "support/test_main.h"
#include "widgets/widget_test_support.h"

#include <QtQml/qqmlextensionplugin.h>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::test::findItem;
using korvane::test::QmlView;
using korvane::test::sceneRect;

namespace {

QByteArray profileWindow(QSize size)
{
    return QStringLiteral(R"(
import QtQuick
import Korvane.Screens.Hub

Window {
    width: %1
    height: %2
    color: "#F3EEE6"
    property alias dialog: dialog
    Item {
        anchors.fill: parent
        ProfileDialog {
            id: dialog
            profile: ({ name: "Salma Benali", email: "eleve@korvane.test", className: "TC 2 A", classCode: "TC2A",
                classLabel: "TC2A", campus: "Maroc Dastrel Campus", appVersion: "Version 1.1.1",
                examCount: 3, pendingCount: 1, activeCount: 1, completedCount: 1,
                tags: ["TC 2 A", "TC2A", "Maroc Dastrel Campus"],
                details: [{ label: "Code", value: "TC2A" }, { label: "Campus", value: "Maroc Dastrel Campus" }] })
        }
    }
}
)")
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}

} // namespace

class HubDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // At most 760 x 640; two columns once the body is 620 wide; the body scrolls when the window is short.
    void profileLayout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSizeF>("dialog");
        QTest::addColumn<bool>("twoColumns");
        QTest::addColumn<bool>("scrolls");

        QTest::newRow("roomy window") << QSize(1200, 800) << QSizeF(760, 0) << true << false;
        // One column is taller than the 640 the dialog may take.
        QTest::newRow("body just under 620") << QSize(707, 900) << QSizeF(659, 640) << false << true;
        QTest::newRow("body at 620") << QSize(708, 900) << QSizeF(660, 0) << true << false;
        QTest::newRow("short window") << QSize(1200, 420) << QSizeF(760, 372) << true << true;
    }

    void profileLayout()
    {
        QFETCH(QSize, window);
        QFETCH(QSizeF, dialog);
        QFETCH(bool, twoColumns);
        QFETCH(bool, scrolls);

        QmlView view(profileWindow(window));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        QObject* popup = view.window->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());

        // The layout settles over a few polish passes once the dialog is open.
        auto* body = findItem(view.window->contentItem(), QStringLiteral("profileBody"));
        QVERIFY(body);
        QTRY_COMPARE(popup->property("twoColumns").toBool(), twoColumns);
        QTRY_COMPARE(body->property("contentHeight").toReal() > body->height(), scrolls);
        QCOMPARE(popup->property("width").toReal(), dialog.width());
        const qreal height = popup->property("height").toReal();
        QVERIFY(height <= 640);
        if (dialog.height() > 0)
            QCOMPARE(height, dialog.height());
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }
};

KORVANE_TEST_MAIN(HubDialogsTest)
#include "hub_dialogs_test.moc"
