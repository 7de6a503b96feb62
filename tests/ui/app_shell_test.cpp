// The whole client, offscreen, against the real development server: splash, sign-in, hub.
#include "app/application.h"
#include "app/shell/qml_dialog_presenter.h"
#include "questions/question_factory.h"
#include "support/console_capture.h"
#include "support/test_main.h"
#include "tests/server_process.h"
#include "widgets/widget_test_support.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

// Starts the real application inside the test process and drives it from the window down. Items
// and dialogs are found by object name, and their controllers are read through properties and
// called with invokeMethod, while exam answers go in as real mouse and key events. The free
// functions look things up afresh on each call, so the polling macros can repeat them while
// screens and dialogs come and go. One test checks what the splash leaves unloaded; the others
// start a server process and compare what the screens show with what it serves. Within a test the
// steps depend on their order, since each begins on the screen the previous one left.
Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using korvane::test::unnamedControls;

namespace {

// Saves a picture only when KORVANE_SCREENSHOT_DIR is set, so an ordinary run writes no images.
// The directory must already exist, because saving an image does not create it.
void saveGrab(QQuickWindow* window, const char* name)
{
    if (const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grabWindow().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Gives null while the stack is not there yet or holds nothing, which lets callers poll it from
// the moment the window exists.
QQuickItem* currentScreen(QQuickWindow* window)
{
    auto* stack = window->findChild<QQuickItem*>(QStringLiteral("screens"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

// The class name of a QML type carries a generated suffix, as in SplashScreen_QMLTYPE_7, so
// callers compare with startsWith and never for equality. An empty string means no screen is up
// yet.
QString currentView(QQuickWindow* window)
{
    QQuickItem* screen = currentScreen(window);
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

QQuickItem* itemNamed(QQuickWindow* window, const char* name)
{
    return korvane::test::findItem(window->contentItem(), QLatin1String(name));
}

// Sends a real click to the middle of the item, so the item has to be laid out and on screen. A
// failed QVERIFY2 leaves only this function: the test is marked as failed, but the caller runs on.
void click(QQuickWindow* window, const char* name)
{
    QQuickItem* target = itemNamed(window, name);
    QVERIFY2(target, name);
    QTest::mouseClick(window, Qt::LeftButton, {}, korvane::test::sceneRect(target).center().toPoint());
}

// One answer through the view that shows the question: a card, a typed letter, or a partner.
void answerShownQuestion(QQuickWindow* window, QuestionView::Kind kind)
{
    using Kind = QuestionView::Kind;
    // These kinds are answered by choosing the first choice. Whether the answer is right does not
    // matter here, only that one is stored.
    if (kind == Kind::Mcq || kind == Kind::TrueFalse || kind == Kind::Tracing) {
        click(window, "choice0");
    } else if (kind == Kind::ShortAnswer || kind == Kind::Scenario || kind == Kind::Coding) {
        // The click comes first to give the field the keyboard focus; the key event is sent to the
        // window, which passes it to whatever item has the focus.
        click(window, kind == Kind::Coding ? "codeField" : "answerField");
        QTest::keyClick(window, Qt::Key_X);
    } else if (kind == Kind::Matching) {
        click(window, "selector");
        // The options appear only after the selector has been pressed, so the first one is awaited
        // until it exists and is visible. The null check must come before isVisible.
        QTRY_VERIFY(itemNamed(window, "option0") && itemNamed(window, "option0")->isVisible());
        click(window, "option0");
    }
    // An unshowable question stores its marker by itself.
}

// One role of every row of the evaluations screen's list, in the order shown.
QStringList examColumn(QObject* evaluations, const QByteArray& role)
{
    // The model comes out of a QVariant and is used unchecked, so the evaluations controller must
    // already expose its list. Data is read by role name because the role numbers belong to the
    // model.
    const auto* model = evaluations->property("exams").value<QAbstractItemModel*>();
    const int roleId = model->roleNames().key(role);
    QStringList column;
    for (int row = 0; row < model->rowCount(); ++row)
        column.append(model->index(row, 0).data(roleId).toString());
    return column;
}

// Gives -1 when no row has the title, and the first such row when several do. With the titles A,
// B, B, asking for B gives 1.
int rowOf(QObject* evaluations, const QString& title)
{
    return static_cast<int>(examColumn(evaluations, "title").indexOf(title));
}

// Finds the row by title on every call, so the answer stays right when a refresh reorders the
// list. A title that is absent for a moment gives an empty string, not an index out of range,
// which makes this fit for polling.
QString statusOf(QObject* evaluations, const QString& title)
{
    const int row = rowOf(evaluations, title);
    return row < 0 ? QString() : examColumn(evaluations, "statusLabel").at(row);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, all in one process. A library
// loaded by one test stays visible to the next, so a new slot must go below the first one.
class AppShellTest : public QObject {
    Q_OBJECT

private slots:
    // The splash needs neither TLS nor the network information backends (Qt's, or GLib's monitor
    // in GIO) nor a second style of controls: none is loaded before its first frame. Runs first, before anything else
    // in this process has loaded them.
    void startsWithoutWhatTheSplashDoesNotNeed()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the process's mappings from /proc");
#endif
        // Declared before the application so that it is destroyed after it: the profile directory
        // lies inside and must last as long as the application uses it.
        QTemporaryDir dir;
        // A loopback port nobody listens on: the splash's requests fail at once, over plain HTTP.
        Configuration configuration { QUrl(QStringLiteral("http://127.0.0.1:9")),
            dir.filePath(QStringLiteral("profile")), QStringLiteral("help@example.org") };
        Application application(configuration);
        QVERIFY(application.start());
        auto* window = qobject_cast<QQuickWindow*>(application.engine()->rootObjects().constFirst());
        QVERIFY(window);
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        // Being the current screen is not enough: a frame must also have been swapped, so that the
        // check below covers all that was loaded to draw the splash.
        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("SplashScreen")) && !frames.isEmpty());

        // The kernel lists here each file mapped into this process with its path, shared libraries
        // and plugins included, so a loaded library shows up by name.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // Each entry is matched as a piece of a path. "/networkinformation/" thus catches any
        // plugin in that directory, whatever its file name, and a failure names the entry that was
        // found.
        for (const char* library : { "libqopensslbackend", "/networkinformation/", "/libgio-2.0.so", "Controls/Fusion",
                 "Controls/Material", "Controls/Universal", "Controls/Imagine" })
            QVERIFY2(!mapped.contains(library), library);
    }

    // The registration link pressed while signing in opens the registration screen; the sign-in
    // that succeeds then leaves the hub alone on the stack, with neither form beneath it.
    void signInWithTheRegistrationOpened()
    {
        // Declared first, so it is already listening when the application starts and is destroyed
        // last, after the application and the server.
        test::ConsoleCapture console;
        QTemporaryDir dir;
        // The server's data and log live in the temporary directory, so the directory is declared
        // earlier and outlasts the server process.
        test::ServerProcess server(dir.filePath(QStringLiteral("server")), dir.filePath(QStringLiteral("server.log")));
        QVERIFY2(server.start(), qPrintable(server.error()));
        Configuration configuration { QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())),
            dir.filePath(QStringLiteral("profile")), QStringLiteral("help@example.org") };
        Timings timings;
        // Short splash times keep the run quick; what this test checks begins at the sign-in
        // screen.
        timings.splashWait = std::chrono::milliseconds(100);
        timings.splashCrossFade = std::chrono::milliseconds(100);
        Application application(configuration, timings);
        QVERIFY(application.start());
        auto* window = qobject_cast<QQuickWindow*>(application.engine()->rootObjects().constFirst());
        QVERIFY(window);
        auto* screens = window->findChild<QQuickItem*>(QStringLiteral("screens"));
        QVERIFY(screens);
        QTRY_VERIFY_WITH_TIMEOUT(currentView(window).startsWith(QStringLiteral("LoginScreen")), 15000);
        // Waits for the stack to settle, so that opening the registration below is not mixed up
        // with the change from splash to sign-in.
        QTRY_VERIFY(!screens->property("busy").toBool());

        QObject* login = currentScreen(window)->property("controller").value<QObject*>();
        QVERIFY(login);
        login->setProperty("email", QStringLiteral("eleve@korvane.test"));
        login->setProperty("password", QStringLiteral("korvane-demo"));
        QMetaObject::invokeMethod(login, "submit");
        // Must hold right after submit returns. No event loop runs between here and the next call,
        // so the server's reply cannot be handled first and the registration really opens while
        // the sign-in is under way.
        QVERIFY(login->property("busy").toBool());
        QMetaObject::invokeMethod(login, "openRegistration");
        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("RegisterScreen")));

        // The sign-in finishes although its screen is no longer the current one. On failure the
        // message gives the view that was reached and the captured console lines.
        QTRY_VERIFY2_WITH_TIMEOUT(currentView(window).startsWith(QStringLiteral("StudentHubScreen")),
            qPrintable(currentView(window) + console.lines.join(QLatin1Char('\n'))), 15000);
        QTRY_VERIFY(!screens->property("busy").toBool());
        // Had the hub been pushed on top of sign-in and registration, the depth would be 3.
        QCOMPARE(screens->property("depth").toInt(), 1);
        QVERIFY2(console.warnings.isEmpty(), qPrintable(console.warnings.join(QLatin1Char('\n'))));
    }

    // One long walk through a single running application: failed sign-in, sign-in, hub, dialogs,
    // exam, results and back. Each part starts from the screen and the server state the part
    // before it left, so parts cannot be moved or removed alone.
    void demoStudentSignsIn()
    {
        test::ConsoleCapture console;
        QTemporaryDir dir;
        test::ServerProcess server(dir.filePath(QStringLiteral("server")), dir.filePath(QStringLiteral("server.log")));
        QVERIFY2(server.start(), qPrintable(server.error()));

        Configuration configuration { QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())),
            dir.filePath(QStringLiteral("profile")), QStringLiteral("help@example.org") };
        Timings timings;
        // Longer than in the test above, because the splash is photographed after a pause of 200
        // ms.
        timings.splashWait = std::chrono::milliseconds(300);
        timings.splashCrossFade = std::chrono::milliseconds(100);
        // Must stay longer than the 1500 ms pause before the accept button is checked, and shorter
        // than the 5 seconds the polling macros wait by default, since the second visit waits for
        // the countdown to end.
        timings.guidelineCountdown = std::chrono::milliseconds(2500);
        timings.typewriterBudget = std::chrono::milliseconds(300);
        Application application(configuration, timings);
        QVERIFY(application.start());
        // One locale on screen, whatever the machine's.
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        auto* window = qobject_cast<QQuickWindow*>(application.engine()->rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Korvane - Student Hub"));
        // The window must be exposed before its size and pictures mean anything.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(1200, 800));

        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("SplashScreen")));
        // What lies on the flying logo's path on the sign-in screen, as the flight sets off.
        auto* flight = window->findChild<QQuickItem*>(QStringLiteral("heroFlight"));
        QVERIFY(flight);
        QStringList shownAtTakeOff;
        // Connected while the splash is still showing, because the state to be checked exists only
        // at the moment the flight starts; looking afterwards would find the items already shown.
        connect(flight, &QQuickItem::visibleChanged, this, [&] {
            // The signal comes for hiding as well as for showing, and only showing is the
            // take-off.
            if (!flight->isVisible())
                return;
            for (const char* name : { "formLogo", "heading" }) {
                const QQuickItem* item = itemNamed(window, name);
                // An item that cannot be found is recorded too, so renaming one makes the test
                // fail instead of passing with nothing checked.
                if (!item || item->opacity() > 0)
                    shownAtTakeOff.append(QLatin1String(name));
            }
        });
        QTest::qWait(200);
        saveGrab(window, "splash");

        QTRY_VERIFY_WITH_TIMEOUT(currentView(window).startsWith(QStringLiteral("LoginScreen")), 15000);
        QTest::qWait(300);
        saveGrab(window, "login");
        QCOMPARE(unnamedControls(window->contentItem()), QStringList());

        // The splash's logo flew into the sign-in screen's title bar and handed over to it there.
        // The form's logo and heading, which lie on its path, waited for it to land.
        QCOMPARE(flight->property("flights").toInt(), 1);
        // The flight hides itself once it has landed, so the checks below see the screen at rest.
        QTRY_VERIFY(!flight->isVisible());
        QVERIFY2(shownAtTakeOff.isEmpty(), qPrintable(shownAtTakeOff.join(", ")));
        for (const char* name : { "formLogo", "heading" }) {
            // Searched under the current screen and not the whole window, so an item with the same
            // name on another screen cannot be taken by mistake.
            const auto* item = currentScreen(window)->findChild<QQuickItem*>(QLatin1String(name));
            QVERIFY2(item, name);
            QTRY_COMPARE(item->opacity(), 1.0);
        }
        auto* barLogo = currentScreen(window)->findChild<QQuickItem*>(QStringLiteral("logo"));
        QVERIFY(barLogo);
        QCOMPARE(barLogo->opacity(), 1.0);
        // Both rectangles are in scene coordinates, so the flight must have ended at the place and
        // at the size of the logo that takes over.
        QCOMPARE(flight->property("lastEnd").toRectF(),
            barLogo->mapRectToScene(QRectF(0, 0, barLogo->width(), barLogo->height())));
        QObject* login = currentScreen(window)->property("controller").value<QObject*>();
        QVERIFY(login);

        login->setProperty("email", QStringLiteral("eleve@korvane.test"));
        login->setProperty("password", QStringLiteral("not the password"));
        QMetaObject::invokeMethod(login, "submit");
        QObject* dialog = nullptr;
        // The assignment inside the condition is repeated at every try, so the pointer is filled
        // in as soon as the dialog exists. The dialog exists before it has finished opening, hence
        // the separate wait for "opened".
        QTRY_VERIFY((dialog = window->findChild<QObject*>(QStringLiteral("alertDialog"))) != nullptr);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Erreur de connexion"));
        saveGrab(window, "login_error");
        // Stands in for pressing the dialog's button: the argument is the id of the action.
        QMetaObject::invokeMethod(dialog, "actionTriggered", Q_ARG(QString, QStringLiteral("ok")));
        QTRY_VERIFY(!window->findChild<QObject*>(QStringLiteral("alertDialog")));

        // The password now has a space at each end, and the sign-in must succeed all the same.
        login->setProperty("password", QStringLiteral(" korvane-demo "));
        QMetaObject::invokeMethod(login, "submit");
        QTRY_VERIFY2_WITH_TIMEOUT(currentView(window).startsWith(QStringLiteral("StudentHubScreen")),
            qPrintable(currentView(window) + console.lines.join(QLatin1Char('\n'))), 15000);
        QObject* hub = currentScreen(window)->property("controller").value<QObject*>();
        QTRY_VERIFY(!hub->property("loading").toBool());
        QCOMPARE(hub->property("displayName").toString(), QStringLiteral("Salma Benali"));
        QCOMPARE(hub->property("classLabel").toString(), QStringLiteral("TC2A"));
        QCOMPARE(hub->property("error").toString(), QString());
        QTest::qWait(1000);
        saveGrab(window, "hub");
        QCOMPARE(unnamedControls(window->contentItem()), QStringList());

        // The class badge opens the profile, the list icon the settings.
        auto* shell = window->findChild<QObject*>(QStringLiteral("workspaceShell"));
        QVERIFY(shell);
        for (const char* dialogName : { "profileDialog", "settingsDialog" }) {
            // The names are compared with qstrcmp because == on two C strings would compare their
            // addresses.
            QMetaObject::invokeMethod(
                shell, qstrcmp(dialogName, "profileDialog") == 0 ? "openProfile" : "openSettings");
            QObject* opened = nullptr;
            QTRY_VERIFY((opened = window->findChild<QObject*>(QLatin1String(dialogName))) != nullptr);
            QTRY_VERIFY(opened->property("opened").toBool());
            QTest::qWait(200);
            saveGrab(window, dialogName);
            QCOMPARE(unnamedControls(window->contentItem()), QStringList());
            QMetaObject::invokeMethod(opened, "close");
            // Waits until the dialog is gone, not merely closed, so the next round starts with a
            // clean window.
            QTRY_VERIFY(!window->findChild<QObject*>(QLatin1String(dialogName)));
        }

        // The evaluations tile opens the list of the demo student's exams; a new one asks for the rules first.
        QMetaObject::invokeMethod(hub, "openModule", Q_ARG(int, 2));
        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("HomeScreen")));
        // This pointer is used again after the exam and after the results, so the controller must
        // stay alive while those screens are shown.
        QObject* evaluations = currentScreen(window)->property("controller").value<QObject*>();
        QTRY_VERIFY(!evaluations->property("loading").toBool());
        QVERIFY(evaluations->property("examCount").toInt() > 0);
        QTest::qWait(300);
        saveGrab(window, "evaluations");
        QCOMPARE(unnamedControls(window->contentItem()), QStringList());
        // The first exam with this status, or -1 if the demo data has none, which the next check
        // turns into a failure.
        const int fresh
            = static_cast<int>(examColumn(evaluations, "statusLabel").indexOf(QStringLiteral("Disponible")));
        QVERIFY(fresh >= 0);
        QMetaObject::invokeMethod(evaluations, "join", Q_ARG(int, fresh));
        QObject* guidelines = nullptr;
        QTRY_VERIFY((guidelines = window->findChild<QObject*>(QStringLiteral("guidelinesDialog"))) != nullptr);
        QTRY_VERIFY(guidelines->property("opened").toBool());
        QTest::qWait(1500);
        saveGrab(window, "guidelines");
        QObject* rules = guidelines->property("controller").value<QObject*>();
        // About 1500 ms of the 2500 ms countdown have passed, so accepting must still be
        // impossible.
        QVERIFY(!rules->property("acceptEnabled").toBool());
        QMetaObject::invokeMethod(rules, "refuse");
        QTRY_VERIFY(!window->findChild<QObject*>(QStringLiteral("guidelinesDialog")));
        QVERIFY(currentView(window).startsWith(QStringLiteral("HomeScreen")));

        // This time the rules are accepted and the exam is taken, one answer per question through
        // its view, and handed in.
        const QString examTitle = examColumn(evaluations, "title").at(fresh);
        QMetaObject::invokeMethod(evaluations, "join", Q_ARG(int, fresh));
        QTRY_VERIFY((guidelines = window->findChild<QObject*>(QStringLiteral("guidelinesDialog"))) != nullptr);
        // This is a new dialog with its own controller; the earlier pointer belonged to the dialog
        // that was refused.
        rules = guidelines->property("controller").value<QObject*>();
        QTRY_VERIFY(rules->property("acceptEnabled").toBool());
        QMetaObject::invokeMethod(rules, "accept");
        QTRY_VERIFY_WITH_TIMEOUT(currentView(window).startsWith(QStringLiteral("ExamScreen")), 10000);
        QObject* exam = currentScreen(window)->property("controller").value<QObject*>();
        QVERIFY(exam->property("payloadValid").toBool());
        QTRY_VERIFY(!window->findChild<QQuickItem*>(QStringLiteral("screens"))->property("busy").toBool());
        QTest::qWait(300);
        saveGrab(window, "exam");
        // Alt+F4 or the close button during the exam asks the quit question and the window stays.
        QVERIFY(!window->close());
        QObject* quitQuestion = nullptr;
        QTRY_VERIFY((quitQuestion = window->findChild<QObject*>(QStringLiteral("alertDialog"))) != nullptr);
        QCOMPARE(quitQuestion->property("title").toString(), QStringLiteral("Quitter l'examen ?"));
        QVERIFY(window->isVisible());
        QMetaObject::invokeMethod(quitQuestion, "actionTriggered", Q_ARG(QString, QStringLiteral("cancel")));
        QTRY_VERIFY(!window->findChild<QObject*>(QStringLiteral("alertDialog")));
        QVERIFY(currentView(window).startsWith(QStringLiteral("ExamScreen")));
        QCOMPARE(unnamedControls(window->contentItem()), QStringList());
        const int questionCount = exam->property("questionCount").toInt();
        // With a single question the next button would never be pressed, so at least two are
        // needed.
        QVERIFY(questionCount > 1);
        // With three questions, rounds 0 and 1 end by pressing next and round 2 does not, leaving
        // the last question shown for the finish button; the answered count goes 1, 2, 3.
        for (int shown = 0; shown < questionCount; ++shown) {
            QTRY_COMPARE(exam->property("currentIndex").toInt(), shown);
            QTest::qWait(50);
            const auto kind = exam->property("currentQuestion").value<QuestionView>().kind;
            answerShownQuestion(window, kind);
            // Waits until the answer is stored before moving on. A question that stores its own
            // marker must raise the count in the same way.
            QTRY_COMPARE(exam->property("answeredCount").toInt(), shown + 1);
            if (shown + 1 < questionCount)
                click(window, "nextButton");
        }
        saveGrab(window, "exam_last_question");
        click(window, "finishButton");
        QObject* submitted = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (submitted = window->findChild<QObject*>(QStringLiteral("alertDialog"))) != nullptr, 10000);
        QTRY_VERIFY(submitted->property("opened").toBool());
        QCOMPARE(submitted->property("title").toString(), QStringLiteral("Soumis"));
        QMetaObject::invokeMethod(submitted, "actionTriggered", Q_ARG(QString, QStringLiteral("done")));
        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("HomeScreen")));
        QTRY_VERIFY(!evaluations->property("loading").toBool() && !evaluations->property("refreshing").toBool());
        // The status is looked up anew at every try, so a list that is refreshed a little late
        // still passes.
        QTRY_VERIFY(statusOf(evaluations, examTitle) == QLatin1String("Termine"));
        // The logo left the bar for the exam screen, which has none to take it: it is back in place.
        auto* evaluationsLogo = currentScreen(window)->findChild<QQuickItem*>(QStringLiteral("logo"));
        QVERIFY(evaluationsLogo);
        QVERIFY(evaluationsLogo->isVisible());
        QCOMPARE(evaluationsLogo->opacity(), 1.0);
        QTRY_VERIFY(!window->findChild<QQuickItem*>(QStringLiteral("screens"))->property("busy").toBool());
        QTest::qWait(300);
        saveGrab(window, "evaluations_after_exam");

        // The finished exam leads to its results, graded or still pending, and back.
        QMetaObject::invokeMethod(evaluations, "join", Q_ARG(int, rowOf(evaluations, examTitle)));
        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("ExamResultsScreen")));
        QObject* results = currentScreen(window)->property("controller").value<QObject*>();
        QTRY_VERIFY(!results->property("loading").toBool());
        // Grading may not be complete yet, so either results or a pending status will do, but not
        // neither.
        QVERIFY(results->property("hasResults").toBool() || !results->property("pendingStatus").toString().isEmpty());
        QTest::qWait(2200);
        saveGrab(window, "results");
        QCOMPARE(unnamedControls(window->contentItem()), QStringList());
        QMetaObject::invokeMethod(results, "back");
        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("HomeScreen")));
        QMetaObject::invokeMethod(evaluations, "back");
        QTRY_VERIFY(currentView(window).startsWith(QStringLiteral("StudentHubScreen")));

        // The application's own alert dialog, as the exam screens will ask for it.
        auto* dialogs = window->property("dialogs").value<QmlDialogPresenter*>();
        QVERIFY(dialogs);
        // A starting value that differs from both the expected action and a dismissal, so a dialog
        // that never answers cannot pass.
        DialogAnswer chosen { QStringLiteral("unanswered") };
        // The lambda captures nothing and takes all it needs as parameters. It is a temporary that
        // dies at the end of this statement while its coroutine is still waiting, so captures
        // would dangle; the two references point to objects that outlive the wait.
        auto asking = [](QmlDialogPresenter& presenter, DialogAnswer& answer) -> QCoro::Task<> {
            DialogRequest spec { QStringLiteral("Examen termine"),
                QStringLiteral("Seconde violation detectee : Fenêtre minimisée.\n\nVotre examen a ete "
                               "termine pour non-respect des regles."),
                QStringLiteral("shield-off"), DialogRequest::Tone::Danger,
                { DialogAction { QStringLiteral("quit"), QStringLiteral("Quitter l’examen") } }, false };
            // The task begins at once and is suspended here until the dialog is answered. The
            // request lives in the coroutine's frame, so it lasts as long as the dialog needs it.
            answer = co_await presenter.show(spec);
        }(*dialogs, chosen);
        QObject* alert = nullptr;
        QTRY_VERIFY((alert = window->findChild<QObject*>(QStringLiteral("alertDialog"))) != nullptr);
        QTRY_VERIFY(alert->property("opened").toBool());
        QCOMPARE(alert->property("title").toString(), QStringLiteral("Examen termine"));
        saveGrab(window, "desktop_alert");
        QCOMPARE(unnamedControls(window->contentItem()), QStringList());
        QMetaObject::invokeMethod(alert, "actionTriggered", Q_ARG(QString, QStringLiteral("quit")));
        QTRY_COMPARE(chosen, DialogAnswer { QStringLiteral("quit") });

        // Leaving for the hub closes whatever dialogs are still open, each finishing as dismissed.
        DialogAnswer first { QStringLiteral("unanswered") };
        DialogAnswer second { QStringLiteral("unanswered") };
        auto opening
            = [](QmlDialogPresenter& presenter, DialogAnswer& answer, DialogRequest::Look look) -> QCoro::Task<> {
            DialogRequest spec { QStringLiteral("Attention"), QStringLiteral("Violation detectee."),
                QStringLiteral("alert-square-rounded"), DialogRequest::Tone::Warning,
                { DialogAction { QStringLiteral("understood"), QStringLiteral("Je comprends") } }, false, look };
            answer = co_await presenter.show(spec);
        };
        // The returned tasks are dropped, but the coroutines go on. Two dialogs of different looks
        // are now pending together and neither is answered.
        opening(*dialogs, first, DialogRequest::Look::DesktopAlert);
        opening(*dialogs, second, DialogRequest::Look::Standard);
        // Makes sure a dialog is really up, so that closeAll has something to close.
        QTRY_VERIFY(window->findChild<QObject*>(QStringLiteral("alertDialog")));
        dialogs->closeAll();
        // Each waiting coroutine must be resumed with the dismissal value; one left suspended
        // would keep "unanswered" and time out here.
        QTRY_COMPARE(first, DialogAnswer::dismissal());
        QTRY_COMPARE(second, DialogAnswer::dismissal());
        QTRY_VERIFY(!window->findChild<QObject*>(QStringLiteral("alertDialog")));

        // Checked last so that it covers the whole walk: a single warning on any screen fails the
        // test, even if every step worked.
        QVERIFY2(console.warnings.isEmpty(), qPrintable(console.warnings.join(QLatin1Char('\n'))));
    }
};

// The .moc include that follows is needed because the class with Q_OBJECT is defined in this
// source file and not in a header.
KORVANE_TEST_MAIN(AppShellTest)
#include "app_shell_test.moc"
