#include "app/fonts.h"
#include "support/console_capture.h"
#include "support/test_main.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)

// The main view as the client loads it, on the offscreen platform.
class MainViewTest : public QObject {
    Q_OBJECT

private slots:
    void loadsWithoutWarnings()
    {
        korvane::test::ConsoleCapture console;

        korvane::loadBundledFonts();
        QCOMPARE(QGuiApplication::font().family(), QStringLiteral("Inter"));

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                console.warnings.append(error.toString());
        });
        engine.load(QUrl(QStringLiteral("qrc:/Korvane/App/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Korvane - Student Hub"));
        QVERIFY2(!window->isVisible(), "the window opens only once it is prepared");

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage frame = window->grabWindow();
        QCOMPARE(frame.size(), QSize(1200, 800));
        if (const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR"); !dir.isEmpty())
            frame.save(dir + QStringLiteral("/main_view.png"));

        QVERIFY2(console.warnings.isEmpty(), qPrintable(console.warnings.join(QLatin1Char('\n'))));
    }
};

KORVANE_TEST_MAIN(MainViewTest)
#include "main_view_test.moc"
