// The main view with its real navigator and dialog presenter, and no server: how it opens,
// keeps and closes what the controllers ask for.
#include "app/shell/qml_dialog_presenter.h"
#include "app/shell/qml_message_bar.h"
#include "app/shell/qml_navigator.h"
#include "support/console_capture.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_ScreensPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;

namespace {

// Screens that are only their name: a route "A" opens a plain item named "A".
QmlNavigator::Screen plainScreen(const QTemporaryDir& dir, const Route& route)
{
    if (route.screen == QLatin1String("Nowhere"))
        return {};
    const QString path = dir.filePath(route.screen + QStringLiteral(".qml"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("import QtQuick\nItem { property QtObject controller; objectName: \"%1\" }\n")
                       .arg(route.screen)
                       .toUtf8());
    return { QUrl::fromLocalFile(path), new QObject };
}

struct MainView {
    MainView()
        : navigator([this](const Route& route) { return plainScreen(screensDir, route); })
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({ { QStringLiteral("navigator"), QVariant::fromValue(&navigator) },
            { QStringLiteral("dialogs"), QVariant::fromValue(&dialogs) },
            { QStringLiteral("messages"), QVariant::fromValue(&messages) } });
        engine.load(QUrl(QStringLiteral("qrc:/Korvane/App/Main.qml")));
        window
            = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        if (window)
            window->show();
    }

    QObject* alertDialog() const { return window->findChild<QObject*>(QStringLiteral("alertDialog")); }

    QString shownScreen() const
    {
        auto* screens = window->findChild<QQuickItem*>(QStringLiteral("screens"));
        auto* current = screens ? screens->property("currentItem").value<QQuickItem*>() : nullptr;
        return current ? current->objectName() : QString();
    }

    QTemporaryDir screensDir;
    QmlNavigator navigator;
    QmlDialogPresenter dialogs;
    QmlMessageBar messages;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

struct Outcome {
    bool done = false;
    std::optional<QString> chosen;
};

QCoro::Task<> showInto(QmlDialogPresenter& dialogs, DialogRequest request, Outcome& outcome)
{
    outcome.chosen = co_await dialogs.show(std::move(request));
    outcome.done = true;
}

} // namespace

class MainViewTest : public QObject {
    Q_OBJECT

private slots:
    // A dialog that closes only when its controller agrees stays the same dialog, open, through
    // every refused press; an agreed press closes it with that action.
    void checkedDialogStaysOpenUntilAgreed()
    {
        MainView view;
        QVERIFY(view.window);
        int checks = 0;
        bool agree = false;
        DialogRequest request { QStringLiteral("Ecrans multiples detectes"), QStringLiteral("Un seul ecran."),
            QStringLiteral("device-desktop"), QColor("#D92D20"),
            { DialogAction { QStringLiteral("disconnected"), QStringLiteral("J'ai deconnecte les ecrans") } } };
        request.closesWhen = [&checks, &agree](QString) -> QCoro::Task<bool> {
            ++checks;
            co_return agree;
        };
        Outcome outcome;
        showInto(view.dialogs, request, outcome);
        QObject* dialog = nullptr;
        QTRY_VERIFY((dialog = view.alertDialog()) != nullptr);
        QTRY_VERIFY(dialog->property("opened").toBool());

        for (int press = 1; press <= 2; ++press) {
            QMetaObject::invokeMethod(dialog, "actionTriggered", Q_ARG(QString, QStringLiteral("disconnected")));
            QTRY_COMPARE(checks, press);
            QTest::qWait(100);
            QCOMPARE(view.alertDialog(), dialog);
            QVERIFY(dialog->property("opened").toBool());
            QVERIFY(!outcome.done);
        }

        agree = true;
        QMetaObject::invokeMethod(dialog, "actionTriggered", Q_ARG(QString, QStringLiteral("disconnected")));
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.chosen, std::optional(QStringLiteral("disconnected")));
        QTRY_VERIFY(!view.alertDialog());
    }

    // Going back without an animation goes back one screen, like going back with one.
    void poppingGoesBackOneScreen()
    {
        MainView view;
        QVERIFY(view.window);
        view.navigator.resetTo(Route { QStringLiteral("Hub"), {} }, Transition::None);
        view.navigator.push(Route { QStringLiteral("Evaluations"), {} }, Transition::None);
        view.navigator.push(Route { QStringLiteral("Results"), {} }, Transition::None);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Results"));
        view.navigator.pop(QVariant(), Transition::None);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Evaluations"));
        view.navigator.push(Route { QStringLiteral("Exam"), {} }, Transition::Slide);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Exam"));
        view.navigator.pop(QVariant(), Transition::Slide);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Evaluations"));
        view.navigator.pop(QVariant(), Transition::None);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Hub"));
    }

    // A route no screen answers to leaves the stack as it was and says so on the console.
    void unknownRouteOpensNothing()
    {
        test::ConsoleCapture console;
        MainView view;
        QVERIFY(view.window);
        auto* screens = view.window->findChild<QQuickItem*>(QStringLiteral("screens"));
        QVERIFY(screens);
        const QVariant before = screens->property("currentItem");
        const int depth = screens->property("depth").toInt();
        bool answered = false;
        [](QmlNavigator& navigator, bool& answered) -> QCoro::Task<> {
            const QVariant result = co_await navigator.push(Route { QStringLiteral("Nowhere"), {} });
            answered = !result.isValid();
        }(view.navigator, answered);
        QVERIFY(answered);
        view.navigator.replace(Route { QStringLiteral("Nowhere"), {} });
        view.navigator.resetTo(Route { QStringLiteral("Nowhere"), {} });
        QTest::qWait(50);
        QCOMPARE(screens->property("depth").toInt(), depth);
        QCOMPARE(screens->property("currentItem"), before);
        QVERIFY2(console.lines.filter(QStringLiteral("No screen is named \"Nowhere\"")).size() == 3,
            qPrintable(console.lines.join('\n')));
    }
};

KORVANE_TEST_MAIN(MainViewTest)
#include "main_view_test.moc"
