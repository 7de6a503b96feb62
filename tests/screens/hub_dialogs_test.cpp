// The hub's profile dialog laid out offscreen in windows of several sizes.
#include "screens/hub/profile_summary.h"
#include "support/test_main.h"
#include "widgets/widget_test_support.h"

#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::ProfileSummary;
using korvane::test::findItem;
using korvane::test::QmlView;
using korvane::test::sceneRect;

namespace {

ProfileSummary salma()
{
    ProfileSummary summary;
    summary.displayName = QStringLiteral("Salma Benali");
    summary.email = QStringLiteral("eleve@korvane.test");
    summary.campus = QStringLiteral("Maroc Dastrel Campus");
    summary.classLabel = QStringLiteral("TC2A");
    summary.versionText = QStringLiteral("Version 1.1.1");
    summary.examCount = 3;
    summary.pendingCount = 1;
    summary.activeCount = 1;
    summary.completedCount = 1;
    summary.tags = QStringList { "TC 2 A", "TC2A", "Maroc Dastrel Campus" };
    summary.detailLabels = QStringList { "Code", "Campus" };
    summary.detailValues = QStringList { "TC2A", "Maroc Dastrel Campus" };
    return summary;
}

// The texts drawn under `root`, in the order of the visual tree.
QStringList shownTexts(QQuickItem* root)
{
    QStringList texts;
    if (!root->isVisible())
        return texts;
    if (root->inherits("QQuickText"))
        texts.append(root->property("text").toString());
    for (QQuickItem* child : root->childItems())
        texts.append(shownTexts(child));
    return texts;
}

QByteArray profileWindow(QSize size)
{
    return QStringLiteral(R"(
import QtQuick
import Korvane.Screens.Hub

Window {
    required property profileSummary summary
    width: %1
    height: %2
    color: "#F3EEE6"
    property alias dialog: dialog
    Item {
        anchors.fill: parent
        ProfileDialog {
            id: dialog
            profile: summary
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

        QmlView view(profileWindow(window), { { QStringLiteral("summary"), QVariant::fromValue(salma()) } });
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
        // Every part of the summary is on show, the detail rows with their values.
        const QStringList texts = shownTexts(popup->property("contentItem").value<QQuickItem*>());
        for (const char* expected : { "Salma Benali · TC2A", "eleve@korvane.test", "Salma Benali", "TC 2 A",
                 "Maroc Dastrel Campus", "Version 1.1.1", "3", "Evaluations", "Terminees", "Code", "Campus" })
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        const qsizetype code = texts.indexOf(QStringLiteral("Code"));
        QCOMPARE(texts.mid(code, 4), (QStringList { "Code", "TC2A", "Campus", "Maroc Dastrel Campus" }));
        korvane::test::saveScreenshot(view.window->grabWindow(),
            QStringLiteral("hub-profile-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // The close button's hint is the theme's: a white card with the caption in dark ink, over the
    // dark header, where the toolkit's own box is pale yellow.
    void closeButtonHintHasTheThemesLook()
    {
        QmlView view(profileWindow(QSize(1200, 800)), { { QStringLiteral("summary"), QVariant::fromValue(salma()) } });
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        QObject* popup = view.window->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        auto* close = findItem(view.window->contentItem(), QStringLiteral("dialogCloseButton"));
        QVERIFY(close);

        QTest::mouseMove(view.window, sceneRect(close).center().toPoint());
        QObject* hint = nullptr;
        QTRY_VERIFY((hint = view.window->findChild<QObject*>(QStringLiteral("themedToolTip"))) != nullptr
            && hint->property("opened").toBool());
        QCOMPARE(hint->property("text").toString(), QStringLiteral("Fermer"));
        auto* box = hint->property("background").value<QQuickItem*>();
        QVERIFY(box);
        // Centred above the button, inside its rounded corners white around the dark letters, once
        // it has faded in. A grab first, since drawing settles the dialog's place, and the hint's with it.
        QImage shown;
        QRect inside;
        const auto drawn = [&] {
            shown = view.window->grabWindow();
            inside = sceneRect(box).toRect().adjusted(4, 4, -4, -4);
            return std::abs(sceneRect(box).center().x() - sceneRect(close).center().x()) < 1
                && sceneRect(box).bottom() <= sceneRect(close).top()
                && korvane::test::countPixels(shown, inside, QColor(0xFF, 0xFF, 0xFF))
                > inside.width() * inside.height() / 2;
        };
        QTRY_VERIFY2(drawn(), "no white hint above the button");
        QVERIFY2(korvane::test::countPixels(shown, inside, QColor(0x10, 0x18, 0x28), 40) > 10,
            "the hint's caption is not in dark ink");
        korvane::test::saveScreenshot(shown, QStringLiteral("hub-profile-close-hint.png"));
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }
};

KORVANE_TEST_MAIN(HubDialogsTest)
#include "hub_dialogs_test.moc"
