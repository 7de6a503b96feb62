// The main view with its real navigator and dialog presenter, and no server: how it opens,
// keeps and closes what the controllers ask for.
#include "app/shell/qml_dialog_presenter.h"
#include "app/shell/qml_message_bar.h"
#include "app/shell/qml_navigator.h"
#include "screens/update/forced_update_dialog_controller.h"
#include "services/update/installer_pipeline.h"
#include "support/console_capture.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

// Loads Main.qml in the test process and drives it through the navigator and the dialog presenter,
// as controllers would. MainView owns these objects together with a factory that writes a tiny QML
// file for each route, so no real screen is needed. Dialog tests start a coroutine that stores the
// answer in a local, wait until the dialog is found by its object name and open, then press, type
// or close it and check both the answer and the dialog's removal. Navigation tests read the name
// of the stack's current item, its depth, and one log shared by the controllers. The locals that
// receive answers are held by reference, so a passing test ends the dialogs it awaits before it
// returns.
Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;

namespace {

// A screen's controller that writes down when its screen is shown and when it stops being.
class ListeningController final : public QObject, public CurrentScreenListener {
public:
    // The log is kept by reference and shared by the controllers, which is what lets a test check
    // the order of events across screens; it has to outlive them.
    ListeningController(QString screen, QStringList& log)
        : _screen(std::move(screen))
        , _log(log)
    {
    }

    void currentScreenChanged(bool current) override
    {
        // Gives entries such as "Home shown" and "Home hidden", which the tests compare word for
        // word.
        _log.append(_screen + (current ? QStringLiteral(" shown") : QStringLiteral(" hidden")));
    }

private:
    QString _screen;
    QStringList& _log;
};

// Screens that are only their name: a route opens a plain item named after its screen, except
// for the screens named in `unmade`, for which nothing is made.
QmlNavigator::Screen plainScreen(
    const QTemporaryDir& dir, const Route& route, const QStringList& unmade, QStringList& shownLog)
{
    // The one name serves as the key in `unmade`, the file's name, the item's object name and the
    // prefix in the log, so the tests can use the same string for all of them.
    const QString screen = screenName(route);
    // An empty Screen stands for a factory that made nothing; unmadeScreenOpensNothing depends on
    // it.
    if (unmade.contains(screen))
        return {};
    const QString path = dir.filePath(screen + QStringLiteral(".qml"));
    QFile file(path);
    // Opening for writing truncates, so a route opened twice rewrites the same file. The file
    // closes as the function returns, which puts the text on disk before the caller can load the
    // URL.
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("import QtQuick\nItem { property QtObject controller; objectName: \"%1\" }\n")
                       .arg(screen)
                       .toUtf8());
    return { QUrl::fromLocalFile(path), new ListeningController(screen, shownLog) };
}

// The application's window with what its QML needs. The navigator's factory captures this object's
// address, so it must stay where it was built. Tests check `window` first, as the helpers below
// dereference it.
struct MainView {
    // Shown at once, unless the test shows it itself.
    explicit MainView(bool shown = true)
        : navigator([this](Route route) { return plainScreen(screensDir, route, unmade, shownLog); })
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // These have to be set before load(), which creates the root object with them; set
        // afterwards they would not reach it.
        engine.setInitialProperties({ { QStringLiteral("navigator"), QVariant::fromValue(&navigator) },
            { QStringLiteral("dialogs"), QVariant::fromValue(&dialogs) },
            { QStringLiteral("messages"), QVariant::fromValue(&messages) } });
        engine.load(QUrl(QStringLiteral("qrc:/Korvane/App/Main.qml")));
        // A QML error leaves no root object, and the window stays null rather than the constructor
        // failing.
        window
            = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        if (window && shown)
            window->show();
    }

    // Returns one alert dialog or null. When several may be open, the tests count them with
    // findChildren instead.
    QObject* alertDialog() const { return window->findChild<QObject*>(QStringLiteral("alertDialog")); }

    // The name of the item on top of the stack, as plainScreen wrote it, or an empty string when
    // the stack or its current item is missing.
    QString shownScreen() const
    {
        auto* screens = window->findChild<QQuickItem*>(QStringLiteral("screens"));
        auto* current = screens ? screens->property("currentItem").value<QQuickItem*>() : nullptr;
        return current ? current->objectName() : QString();
    }

    QTemporaryDir screensDir;
    // Read each time the factory runs, so a test may fill it after the view is built.
    QStringList unmade; // screens the factory makes nothing for
    QStringList shownLog; // what the screens' controllers were told
    QmlNavigator navigator;
    QmlDialogPresenter dialogs;
    QmlMessageBar messages;
    // Declared after the navigator, the presenter and the message bar, and so destroyed before
    // them: the QML objects go while what they refer to still exists.
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

// The update dialog here is only looked at: its pipeline is never asked for anything.
class IdlePipeline final : public InstallerPipeline {
public:
    // Finishes at once with an empty path and never calls the progress function.
    QCoro::Task<QString> downloadInstaller(QUrl, QString, std::function<void(qint64, qint64)>) override
    {
        co_return QString();
    }
    QCoro::Task<> verifyInstallerSignature(QString, std::optional<QString>) override { co_return; }
    QCoro::Task<> runInstallerWindows(QString) override { co_return; }
};

// Two actions, in this order: "understood" in the default style and "later" in the text style. The
// keyboard test relies on that difference for the first focus, and on there being just two for Tab
// to come back round.
DialogRequest alertRequest(DialogRequest::Look look)
{
    DialogRequest request { QStringLiteral("Attention"), QStringLiteral("Violation detectee."),
        QStringLiteral("alert-square-rounded"), DialogRequest::Tone::Warning,
        { DialogAction { QStringLiteral("understood"), QStringLiteral("Je comprends") },
            DialogAction { QStringLiteral("later"), QStringLiteral("Plus tard"), DialogAction::Style::Text } },
        true, look };
    return request;
}

// The item of that name under root, searched depth first.
QQuickItem* itemNamed(QQuickItem* root, const QString& name)
{
    // Also ends the search on a null root, which is returned as it is. The walk follows visual
    // children rather than QObject ownership, so it reaches what is painted inside an open dialog.
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// `done` separates a real answer from the value `chosen` starts with.
struct Outcome {
    bool done = false;
    DialogAnswer chosen;
};

// Runs up to the wait as soon as it is called, and goes on after the caller drops the returned
// task. The request is taken by value so that it lives in the coroutine; the outcome is a
// reference and must outlive the wait.
QCoro::Task<> showInto(QmlDialogPresenter& dialogs, DialogRequest request, Outcome& outcome)
{
    outcome.chosen = co_await dialogs.show(std::move(request));
    // Set last, so a test that sees `done` can read `chosen`.
    outcome.done = true;
}

// The same for the rules dialog. The optional stays empty while the dialog waits, which tells "no
// answer yet" from a refusal, false.
QCoro::Task<> guidelinesInto(QmlDialogPresenter& dialogs, std::optional<bool>& accepted)
{
    accepted = co_await dialogs.showGuidelines(QStringLiteral("Algorithmique"), Timings());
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
            QStringLiteral("device-desktop"), DialogRequest::Tone::Danger,
            { DialogAction { QStringLiteral("disconnected"), QStringLiteral("J'ai deconnecte les ecrans") } } };
        // Counts each consultation and answers with the current value of `agree`, so the test
        // changes the verdict between presses without a new request.
        request.closesWhen = [&checks, &agree](QString) -> QCoro::Task<bool> {
            ++checks;
            co_return agree;
        };
        Outcome outcome;
        showInto(view.dialogs, request, outcome);
        QObject* dialog = nullptr;
        // Looked up again on each try, since the dialog need not exist when show() gives control
        // back.
        QTRY_VERIFY((dialog = view.alertDialog()) != nullptr);
        QTRY_VERIFY(dialog->property("opened").toBool());

        for (int press = 1; press <= 2; ++press) {
            // Invoked by name on the dialog, which stands for the press without having to find the
            // button on screen.
            QMetaObject::invokeMethod(dialog, "actionTriggered", Q_ARG(QString, QStringLiteral("disconnected")));
            QTRY_COMPARE(checks, press);
            // Gives a dialog that wrongly closes the time to do so; checked straight away, it
            // could still look open.
            QTest::qWait(100);
            // The same pointer, not merely an alert of that name: a dialog closed and made again
            // would fail here.
            QCOMPARE(view.alertDialog(), dialog);
            QVERIFY(dialog->property("opened").toBool());
            QVERIFY(!outcome.done);
        }

        // From here the same press is accepted, so the dialog must close with the action's id as
        // its answer.
        agree = true;
        QMetaObject::invokeMethod(dialog, "actionTriggered", Q_ARG(QString, QStringLiteral("disconnected")));
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.chosen, DialogAnswer { QStringLiteral("disconnected") });
        QTRY_VERIFY(!view.alertDialog());
    }

    // Both alert dialogs answer with the action pressed, or with nothing when dismissed; either
    // way the dialog is gone afterwards.
    void alertDialogsAnswer_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("press"); // empty: Escape
        QTest::newRow("desktop, action") << int(DialogRequest::Look::DesktopAlert) << "later";
        QTest::newRow("desktop, escape") << int(DialogRequest::Look::DesktopAlert) << "";
        QTest::newRow("standard, action") << int(DialogRequest::Look::Standard) << "understood";
        QTest::newRow("standard, escape") << int(DialogRequest::Look::Standard) << "";
    }
    void alertDialogsAnswer()
    {
        QFETCH(int, look);
        QFETCH(QString, press);
        MainView view;
        QVERIFY(view.window);
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        Outcome outcome;
        showInto(view.dialogs, alertRequest(DialogRequest::Look(look)), outcome);
        QObject* dialog = nullptr;
        QTRY_VERIFY((dialog = view.alertDialog()) != nullptr);
        // Escape goes to the window, which hands it to the open dialog, so the dialog has to be
        // open before the key is sent.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Attention"));
        if (press.isEmpty())
            QTest::keyClick(view.window, Qt::Key_Escape);
        else
            QMetaObject::invokeMethod(dialog, "actionTriggered", Q_ARG(QString, press));
        QTRY_VERIFY(outcome.done);
        // A dismissal is compared with its own value, not with an action whose id is empty.
        QCOMPARE(outcome.chosen, press.isEmpty() ? DialogAnswer::dismissal() : DialogAnswer { press });
        QTRY_VERIFY(!view.alertDialog());
    }

    // A request's tone is drawn in the colour it has always had: the application's dialog paints
    // its icon in it, the toolkit's one its title.
    void alertDialogsDrawTheirTone_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("colour");
        // The looks and tones travel as plain ints in the table and are cast back in the test.
        const int desktop = int(DialogRequest::Look::DesktopAlert);
        QTest::newRow("desktop, information") << desktop << int(DialogRequest::Tone::Information) << "#1d2939";
        QTest::newRow("desktop, success") << desktop << int(DialogRequest::Tone::Success) << "#079455";
        QTest::newRow("desktop, warning") << desktop << int(DialogRequest::Tone::Warning) << "#dc6803";
        QTest::newRow("desktop, danger") << desktop << int(DialogRequest::Tone::Danger) << "#d92d20";
        QTest::newRow("standard, danger")
            << int(DialogRequest::Look::Standard) << int(DialogRequest::Tone::Danger) << "#d92d20";
    }
    void alertDialogsDrawTheirTone()
    {
        QFETCH(int, look);
        QFETCH(int, tone);
        QFETCH(QString, colour);
        MainView view;
        QVERIFY(view.window);
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        DialogRequest request = alertRequest(DialogRequest::Look(look));
        request.tone = DialogRequest::Tone(tone);
        Outcome outcome;
        showInto(view.dialogs, request, outcome);
        QObject* dialog = nullptr;
        QTRY_VERIFY((dialog = view.alertDialog()) != nullptr);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The two looks put the tone in different places: the standard one in its header item, the
        // other in an item named "icon", which is found through the visual tree.
        const QQuickItem* painted = DialogRequest::Look(look) == DialogRequest::Look::Standard
            ? dialog->property("header").value<QQuickItem*>()
            : itemNamed(view.window->contentItem(), QStringLiteral("icon"));
        QVERIFY(painted);
        // QColor::name() gives lower-case #rrggbb, which is why the rows are written that way;
        // alpha takes no part.
        QCOMPARE(painted->property("color").value<QColor>().name(), colour);
        // Ends the wait, so that the coroutine has finished with `outcome` before it goes out of
        // scope.
        QTest::keyClick(view.window, Qt::Key_Escape);
        QTRY_VERIFY(outcome.done);
    }

    // Either alert dialog takes the keyboard when it opens, on its safest action ("Plus tard",
    // not filled, beside "Je comprends"); Tab moves to the other action and back, and Return
    // answers with the focused one.
    void alertDialogsTakeTheKeyboard_data()
    {
        QTest::addColumn<int>("look");
        QTest::newRow("desktop") << int(DialogRequest::Look::DesktopAlert);
        QTest::newRow("standard") << int(DialogRequest::Look::Standard);
    }
    void alertDialogsTakeTheKeyboard()
    {
        QFETCH(int, look);
        MainView view;
        QVERIFY(view.window);
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        // An inactive window has no active focus to report, so it is activated before the dialog
        // opens.
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        Outcome outcome;
        showInto(view.dialogs, alertRequest(DialogRequest::Look(look)), outcome);
        QObject* dialog = nullptr;
        QTRY_VERIFY((dialog = view.alertDialog()) != nullptr);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Identifies the focused button by its label; with nothing focused it gives an empty
        // string, so the comparisons fail instead of crashing.
        const auto focusedText = [&] {
            QQuickItem* focused = view.window->activeFocusItem();
            return focused ? focused->property("text").toString() : QString();
        };
        // Polled, as focus may arrive after the dialog reports itself open; the Tab steps below
        // are compared at once.
        QTRY_COMPARE(focusedText(), QStringLiteral("Plus tard"));
        QTest::keyClick(view.window, Qt::Key_Tab);
        QCOMPARE(focusedText(), QStringLiteral("Je comprends"));
        QTest::keyClick(view.window, Qt::Key_Tab);
        QCOMPARE(focusedText(), QStringLiteral("Plus tard"));
        // The focus is back on "Plus tard", so the answer has to be that action's id, "later".
        QTest::keyClick(view.window, Qt::Key_Return);
        QTRY_VERIFY(outcome.done);
        QCOMPARE(outcome.chosen, DialogAnswer { QStringLiteral("later") });
        QTRY_VERIFY(!view.alertDialog());
    }

    // Dialogs asked for before the window's first frame wait until the dialogs can be made, then
    // all open, in the order they were asked for, whatever their kind.
    void dialogsAskedBeforeTheFirstFrameOpenInTurn()
    {
        MainView view(false);
        QVERIFY(view.window);
        // Connected before the first request, so an alert announced too early would be counted.
        QSignalSpy alerts(&view.dialogs, &QmlDialogPresenter::alertShown);
        DialogRequest firstRequest = alertRequest(DialogRequest::Look::DesktopAlert);
        firstRequest.title = QStringLiteral("Premier");
        DialogRequest lastRequest = alertRequest(DialogRequest::Look::Standard);
        lastRequest.title = QStringLiteral("Dernier");
        Outcome first;
        Outcome last;
        std::optional<bool> accepted;
        showInto(view.dialogs, firstRequest, first);
        guidelinesInto(view.dialogs, accepted);
        showInto(view.dialogs, lastRequest, last);
        // Lets queued work run, which gives a dialog that did not wait the chance to appear before
        // the checks below.
        QCoreApplication::processEvents();
        QVERIFY(view.window->findChildren<QObject*>(QStringLiteral("alertDialog")).isEmpty());
        QVERIFY(!view.window->findChild<QObject*>(QStringLiteral("guidelinesDialog")));
        QCOMPARE(alerts.count(), 0);

        view.window->show();
        // Two alerts for three requests: the rules dialog has an object name of its own and is
        // looked up separately.
        QTRY_COMPARE(view.window->findChildren<QObject*>(QStringLiteral("alertDialog")).size(), 2);
        QObject* rules = view.window->findChild<QObject*>(QStringLiteral("guidelinesDialog"));
        QVERIFY(rules);
        QCOMPARE(alerts.count(), 2);
        // The first argument of the signal is compared with the title. The spy sees only the
        // alerts, so the place of the rules between them is checked through the children below.
        QCOMPARE(alerts.at(0).at(0).toString(), QStringLiteral("Premier"));
        QCOMPARE(alerts.at(1).at(0).toString(), QStringLiteral("Dernier"));
        // Made in the order asked for: the children of the item they open over, in turn.
        QStringList made;
        // QObject keeps children in the order they were added, so with a shared parent this list
        // gives the order of creation. Other children of that parent are passed over.
        for (QObject* child : rules->parent()->children()) {
            if (child->objectName() == QLatin1String("alertDialog"))
                made.append(child->property("title").toString());
            else if (child == rules)
                made.append(QStringLiteral("rules"));
        }
        QCOMPARE(made, (QStringList { QStringLiteral("Premier"), QStringLiteral("rules"), QStringLiteral("Dernier") }));
        for (QObject* dialog : view.window->findChildren<QObject*>(QStringLiteral("alertDialog")))
            QTRY_VERIFY(dialog->property("opened").toBool());
        QTRY_VERIFY(rules->property("opened").toBool());
        // All three are open at once and none has been answered: opening the next one did not end
        // the one before.
        QVERIFY(!first.done && !last.done && !accepted);

        view.dialogs.closeAll();
        QTRY_VERIFY(first.done && last.done);
        QCOMPARE(first.chosen, DialogAnswer::dismissal());
        QCOMPARE(last.chosen, DialogAnswer::dismissal());
        // The rules dialog has no dismissal value; closed from outside, it answers false.
        QTRY_COMPARE(accepted, std::optional(false));
    }

    // Closing every dialog before the first frame ends the waiting ones unshown: they never open
    // later, over whatever the student has moved on to.
    void closingBeforeTheFirstFrameDropsWaitingDialogs()
    {
        MainView view(false);
        QVERIFY(view.window);
        Outcome waiting;
        std::optional<bool> accepted;
        showInto(view.dialogs, alertRequest(DialogRequest::Look::DesktopAlert), waiting);
        guidelinesInto(view.dialogs, accepted);
        // Nothing has been made yet, so this acts on requests that are still waiting.
        view.dialogs.closeAll();
        // Checked without polling: the waiting requests must be answered within closeAll() itself.
        QVERIFY(waiting.done);
        QCOMPARE(waiting.chosen, DialogAnswer::dismissal());
        QCOMPARE(accepted, std::optional(false));

        view.window->show();
        // A fresh request serves as the marker. Once its dialog is there, the dropped ones have
        // had their chance to open, and a count of one with this title shows that they did not.
        DialogRequest laterRequest = alertRequest(DialogRequest::Look::DesktopAlert);
        laterRequest.title = QStringLiteral("Ensuite");
        Outcome later;
        showInto(view.dialogs, laterRequest, later);
        QTRY_VERIFY(view.alertDialog());
        QCOMPARE(view.window->findChildren<QObject*>(QStringLiteral("alertDialog")).size(), 1);
        QCOMPARE(view.alertDialog()->property("title").toString(), QStringLiteral("Ensuite"));
        QVERIFY(!view.window->findChild<QObject*>(QStringLiteral("guidelinesDialog")));
        view.dialogs.closeAll();
        QTRY_VERIFY(later.done);
    }

    // Leaving the screens closes every dialog they opened, the rules included, whose state goes
    // with it; the update dialog, opened once the frame is drawn, stays over everything.
    void closingEveryDialogLeavesTheUpdate()
    {
        MainView view;
        QVERIFY(view.window);
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        IdlePipeline pipeline;
        // Built by hand with an idle pipeline and a callback that does nothing, since only the
        // dialog's presence matters.
        ForcedUpdateDialogController update(
            ForcedUpdateRequest { QStringLiteral("1.0.0"), QStringLiteral("9.0.0"),
                QStringLiteral("https://127.0.0.1/setup.exe"), QString(), std::nullopt },
            pipeline, [](int) {});
        view.dialogs.showForcedUpdate(&update);
        // The call returns before the dialog is made, so it must be absent here and is waited for
        // below.
        QVERIFY(!view.window->findChild<QObject*>(QStringLiteral("forcedUpdateDialog")));
        QObject* updateDialog = nullptr;
        QTRY_VERIFY((updateDialog = view.window->findChild<QObject*>(QStringLiteral("forcedUpdateDialog"))) != nullptr);

        std::optional<bool> accepted;
        guidelinesInto(view.dialogs, accepted);
        QObject* rules = nullptr;
        QTRY_VERIFY((rules = view.window->findChild<QObject*>(QStringLiteral("guidelinesDialog"))) != nullptr);
        // A QPointer turns null when its object is deleted, which is how the test later sees that
        // the rules' controller went with the dialog.
        const QPointer<QObject> rulesState = rules->property("controller").value<QObject*>();
        QVERIFY(rulesState);
        Outcome desktop;
        Outcome standard;
        showInto(view.dialogs, alertRequest(DialogRequest::Look::DesktopAlert), desktop);
        showInto(view.dialogs, alertRequest(DialogRequest::Look::Standard), standard);
        // Both alerts must exist before everything is closed, otherwise the test would cover
        // requests still waiting rather than open dialogs.
        QTRY_COMPARE(view.window->findChildren<QObject*>(QStringLiteral("alertDialog")).size(), 2);

        view.dialogs.closeAll();
        QTRY_VERIFY(desktop.done && standard.done);
        QCOMPARE(desktop.chosen, DialogAnswer::dismissal());
        QCOMPARE(standard.chosen, DialogAnswer::dismissal());
        QTRY_COMPARE(accepted, std::optional(false));
        QTRY_VERIFY(!rulesState);
        QTRY_VERIFY(view.window->findChildren<QObject*>(QStringLiteral("alertDialog")).isEmpty());
        QVERIFY(!view.window->findChild<QObject*>(QStringLiteral("guidelinesDialog")));
        // Compared with the earlier pointer, so an update dialog that was closed and opened again
        // would not pass.
        QCOMPARE(view.window->findChild<QObject*>(QStringLiteral("forcedUpdateDialog")), updateDialog);
        QVERIFY(updateDialog->property("opened").toBool());
    }

    // A stage that is over closes its own dialogs and no other.
    void closingAScopeClosesOnlyItsDialogs()
    {
        MainView view;
        QVERIFY(view.window);
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        DialogRequest running = alertRequest(DialogRequest::Look::DesktopAlert);
        // Only this request names a scope; the other keeps the default and must outlast the calls
        // below.
        running.scope = QStringLiteral("exam.running");
        DialogRequest other = alertRequest(DialogRequest::Look::DesktopAlert);
        other.title = QStringLiteral("Examen termine");
        Outcome closed;
        Outcome kept;
        showInto(view.dialogs, running, closed);
        showInto(view.dialogs, other, kept);
        QTRY_COMPARE(view.window->findChildren<QObject*>(QStringLiteral("alertDialog")).size(), 2);

        // No dialog here has this scope, so the call has nothing to close. The next one matches
        // the first dialog alone, and the count goes from two to one.
        view.dialogs.closeScope(QStringLiteral("exam.quit-question"));
        view.dialogs.closeScope(QStringLiteral("exam.running"));
        QTRY_VERIFY(closed.done);
        QCOMPARE(closed.chosen, DialogAnswer::dismissal());
        QTRY_COMPARE(view.window->findChildren<QObject*>(QStringLiteral("alertDialog")).size(), 1);
        QCOMPARE(view.alertDialog()->property("title").toString(), QStringLiteral("Examen termine"));
        // Still waiting for an answer: its dialog was neither closed nor dismissed along with the
        // scoped one.
        QVERIFY(!kept.done);
        view.dialogs.closeAll();
        QTRY_VERIFY(kept.done);
    }

    // Going back without an animation goes back one screen, like going back with one.
    void poppingGoesBackOneScreen()
    {
        MainView view;
        QVERIFY(view.window);
        view.navigator.resetTo(HubRoute {}, Transition::None);
        view.navigator.push(HomeRoute {}, Transition::None);
        // The stack is now StudentHub, Home, ExamResults. Three levels are needed to tell one step
        // back, to Home, from a return to the root.
        view.navigator.push(ResultsRoute(QStringLiteral("s1")), Transition::None);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("ExamResults"));
        view.navigator.pop(QVariant(), Transition::None);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Home"));
        // The same step with a transition, from Exam back to Home, so that both ways of popping
        // are held to the same result.
        view.navigator.push(ExamRoute(ExamPayload {}, QString()), Transition::Slide);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Exam"));
        view.navigator.pop(QVariant(), Transition::Slide);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Home"));
        view.navigator.pop(QVariant(), Transition::None);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("StudentHub"));
    }

    // Each screen's controller learns when its screen comes to the top and when it stops being
    // there, covered or gone; the screens beneath are told nothing.
    void controllersLearnWhenTheirScreenIsShown()
    {
        MainView view;
        QVERIFY(view.window);
        view.navigator.replace(SplashRoute {}, Transition::None);
        view.navigator.replace(HubRoute {}, Transition::Fade);
        // Compared without polling, so the controllers must be told during the navigator's calls,
        // even when the change is animated.
        QCOMPARE(view.shownLog, (QStringList { "Splash shown", "Splash hidden", "StudentHub shown" }));

        // Cleared before each step, so that a comparison holds only what that step caused.
        view.shownLog.clear();
        view.navigator.push(HomeRoute {}, Transition::None);
        view.navigator.push(ExamRoute(ExamPayload {}, QString()), Transition::Slide);
        // The screen being covered hears of it before the new one is told it is shown.
        QCOMPARE(view.shownLog, (QStringList { "StudentHub hidden", "Home shown", "Home hidden", "Exam shown" }));

        view.shownLog.clear();
        view.navigator.popToRoot();
        // Home lies between the two and is removed without an entry, because it did not come to
        // the top on the way.
        QCOMPARE(view.shownLog, (QStringList { "Exam hidden", "StudentHub shown" }));
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("StudentHub"));

        view.shownLog.clear();
        view.navigator.push(HomeRoute {}, Transition::None);
        view.navigator.pop(QVariant(), Transition::None);
        view.navigator.resetTo(LoginRoute {}, Transition::None);
        // The pop shows the hub again, and the reset then hides it before Login is shown, hence
        // its three entries.
        QCOMPARE(view.shownLog,
            (QStringList { "StudentHub hidden", "Home shown", "Home hidden", "StudentHub shown", "StudentHub hidden",
                "Login shown" }));
    }

    // Opening the hub from the registration screen over the sign-in screen, with the standard
    // transition, leaves the hub alone on the stack: going back to the root from an exam lands
    // on it, and the screens it replaced are gone.
    void resetLeavesOnlyTheNewScreen()
    {
        MainView view;
        QVERIFY(view.window);
        auto* screens = view.window->findChild<QQuickItem*>(QStringLiteral("screens"));
        QVERIFY(screens);
        // Replaces whatever the view opened with, so Login lies at the bottom and Register above
        // it.
        view.navigator.replace(LoginRoute {}, Transition::None);
        view.navigator.push(RegisterRoute {}, Transition::None);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Register"));
        // QPointers, because the test has to notice the deletion of both items and a plain pointer
        // would dangle.
        const QPointer<QQuickItem> login = view.window->findChild<QQuickItem*>(QStringLiteral("Login"));
        const QPointer<QQuickItem> registration = view.window->findChild<QQuickItem*>(QStringLiteral("Register"));
        QVERIFY(login && registration);

        view.navigator.resetTo(HubRoute {}, Transition::Slide);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("StudentHub"));
        // The depth is compared as soon as the hub is on top, while the deletion of the old items
        // is polled, as they may live until the transition is over.
        QCOMPARE(screens->property("depth").toInt(), 1);
        QTRY_VERIFY(!login && !registration);

        view.navigator.push(HomeRoute {}, Transition::None);
        view.navigator.push(ExamRoute(ExamPayload {}, QString()), Transition::Slide);
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("Exam"));
        // Goes to the bottom of the stack from two screens up. Had Login been left under the hub,
        // this would land there instead.
        view.navigator.popToRoot();
        QTRY_COMPARE(view.shownScreen(), QStringLiteral("StudentHub"));
        QCOMPARE(screens->property("depth").toInt(), 1);
    }

    // A route whose screen the factory does not make leaves the stack as it was and says so on
    // the console; whoever pushed it gets no result.
    void unmadeScreenOpensNothing()
    {
        // Starts capturing before the view exists, and by its place is destroyed after it.
        test::ConsoleCapture console;
        MainView view;
        QVERIFY(view.window);
        view.unmade = QStringList { QStringLiteral("ExamResults") };
        auto* screens = view.window->findChild<QQuickItem*>(QStringLiteral("screens"));
        QVERIFY(screens);
        // The item and the depth are both kept: a screen replaced by another would leave the depth
        // unchanged.
        const QVariant before = screens->property("currentItem");
        const int depth = screens->property("depth").toInt();
        bool answered = false;
        // Takes its arguments as parameters and captures nothing, because the closure is a
        // temporary that is gone after this statement, while a coroutine may go on longer.
        [](QmlNavigator& navigator, bool& answered) -> QCoro::Task<> {
            Route results = ResultsRoute(QStringLiteral("s1"));
            const QVariant result = co_await navigator.push(std::move(results));
            // True only when push() gave back an invalid QVariant, that is, no result.
            answered = !result.isValid();
        }(view.navigator, answered);
        // Not polled: the push must finish at once, since there is no screen that could answer it
        // later.
        QVERIFY(answered);
        view.navigator.replace(ResultsRoute(QStringLiteral("s1")));
        view.navigator.resetTo(ResultsRoute(QStringLiteral("s1")));
        // Leaves time for a late change to the stack before it is compared with what it was.
        QTest::qWait(50);
        QCOMPARE(screens->property("depth").toInt(), depth);
        QCOMPARE(screens->property("currentItem"), before);
        // One line for each of the three calls: the push, the replace and the reset.
        QVERIFY2(console.lines.filter(QStringLiteral("No screen was made for \"ExamResults\"")).size() == 3,
            qPrintable(console.lines.join('\n')));
    }
};

// The moc output is included below, as the class with Q_OBJECT is defined in this source file.
KORVANE_TEST_MAIN(MainViewTest)
#include "main_view_test.moc"
