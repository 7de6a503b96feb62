// Every text of every screen and dialog reads at 4.5:1 or more against what is painted beneath
// it, measured on the window's own pixels; and the check finds a text that does not.
#include "app/fonts.h"
#include "support/test_main.h"
#include "ui/view_scenes.h"
#include "widgets/contrast_check.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::QmlView;
using test::Scene;

namespace {

constexpr double kMinimum = 4.5;

// A pale text, a translucent one, one on a gradient band and a field's placeholder, and a
// readable text.
const char* const kSamplesQml = R"(
import QtQuick
import QtQuick.Controls.Basic

Window {
    width: 500
    height: 300
    color: "#FFFFFF"
    Column {
        x: 10; y: 10; spacing: 8
        Text { objectName: "pale"; text: "Pale"; color: "#98A2B3"; font.pixelSize: 16 }
        Text { objectName: "body"; text: "Body"; color: "#344054"; font.pixelSize: 16 }
        Text { objectName: "faded"; text: "Faded"; color: "#101828"; opacity: 0.35; font.pixelSize: 16 }
        Rectangle {
            width: 300; height: 40
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FFFFFF" }
                GradientStop { position: 1; color: "#101828" }
            }
            Text { objectName: "onGradient"; anchors.fill: parent; text: "Sur un dégradé qui fonce"; color: "#FFFFFF"; font.pixelSize: 16 }
        }
        TextField { width: 200; placeholderText: "Indice"; placeholderTextColor: "#B0B8C4" }
    }
}
)";

} // namespace

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { loadBundledFonts(); }

    // Each scene at the window's starting size and on a full HD display, and at its own size
    // where that differs.
    void screensReadAtEnoughContrast_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QSize>("size");
        for (const QString& scene : test::sceneNames()) {
            QList<QSize> sizes { test::kApplicationSize, QSize(1920, 1080) };
            if (!sizes.contains(test::defaultSize(scene)))
                sizes.append(test::defaultSize(scene));
            for (const QSize size : sizes)
                QTest::addRow("%s-%dx%d", qPrintable(scene), size.width(), size.height()) << scene << size;
        }
    }

    void screensReadAtEnoughContrast()
    {
        QFETCH(QString, scene);
        QFETCH(QSize, size);
        Scene shown = test::namedScene(scene, size);
        QVERIFY2(shown.window(), qPrintable(shown.view ? shown.view->warnings() : QString()));
        QVERIFY2(shown.ready, qPrintable(shown.view->warnings()));
        QTest::qWait(400); // opening transitions and the results' answer
        QCOMPARE(shown.window()->size(), size);
        test::saveScreenshot(shown.window()->grabWindow(),
            QStringLiteral("contrast-%1-%2x%3.png").arg(scene).arg(size.width()).arg(size.height()));
        int checked = 0;
        const QStringList low = test::lowContrastTexts(shown.window(), kMinimum, checked);
        QVERIFY2(checked >= 3, qPrintable(QStringLiteral("only %1 texts shown").arg(checked)));
        qInfo("%d texts measured", checked);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
    }

    // The measure finds each way a text can be hard to read, and passes a readable one.
    void theCheckFindsALowContrastText()
    {
        QmlView view(kSamplesQml);
        QVERIFY(view.window);
        QVERIFY(view.show());
        int checked = 0;
        const QStringList low = test::lowContrastTexts(view.window, kMinimum, checked);
        const QString report = low.join(QLatin1Char('\n'));
        QCOMPARE(checked, 5);
        QCOMPARE(low.size(), 4);
        for (const char* name : { "pale", "faded", "onGradient", "Indice" })
            QVERIFY2(report.contains(QLatin1String(name)), qPrintable(report));
        QVERIFY2(!report.contains(QLatin1String("body")), qPrintable(report));
    }
};

KORVANE_TEST_MAIN(ContrastTest)
#include "contrast_test.moc"
