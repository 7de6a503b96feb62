// The exam's integrity monitor through its controller: window events, ticks, keys, monitors,
// and the policy of one warning, then termination.
#include "exam_fixture.h"
#include "support/bracketing_translator.h"

#include <QKeyEvent>
#include <QWindow>
#include <QtTest>

using namespace korvane;
using test::Exam;
using test::payload;
using test::PeerAnswer;
using test::requestsTo;

namespace {

QStringList incidentTypes(const ExamScreenState& state)
{
    QStringList types;
    for (const Json& incident : state.incidentLogger().incidents())
        types.append(QString::fromStdString(incident.at("type").get<std::string>()));
    return types;
}

// Counts the key presses that reach it.
struct KeyCountingWindow : QWindow {
    int keys = 0;
    void keyPressEvent(QKeyEvent* /*event*/) override { ++keys; }
};

} // namespace

class IntegrityMonitorTest : public QObject {
    Q_OBJECT

private slots:
    // One absence is one violation; once a tick has seen the window focused, the next one terminates.
    void switchingApplications()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        exam.window.focused = false;
        exam.window.emitBlur();
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Attention"));
        QVERIFY(exam.screen.dialogs.newestOpen().message.startsWith(
            QStringLiteral("Violation detectee : Perte de focus (Switch application).")));
        exam.window.emitBlur();
        QTRY_VERIFY(exam.window.calls.contains(QStringLiteral("focus"))); // the ticks ask for the focus back
        QCOMPARE(state.integrityMonitor().violationCount(), 1);

        exam.window.focused = true;
        const int ticks = state.integrityMonitor().ticks();
        QTRY_VERIFY(state.integrityMonitor().ticks() > ticks + 1);
        exam.window.emitBlur();
        QCOMPARE(state.integrityMonitor().violationCount(), 2);
        QCOMPARE(state.phase(), AttemptPhase::Terminating);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Examen termine"));
        QCOMPARE(incidentTypes(state), (QStringList { "focus_lost", "focus_lost" }));

        exam.window.emitLeaveFullScreen(); // a third one is not even logged
        QCOMPARE(state.incidentLogger().incidents().size(), std::size_t(2));

        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QTRY_COMPARE(exam.screen.navigator.history, QStringList { QStringLiteral("popToRoot") });
        const Json body = Json::parse(requestsTo(exam.peer, "/api/exam/terminate").back().body);
        QCOMPARE(body.at("reason").get<std::string>(), std::string("violation"));
        QCOMPARE(body.at("incidents").size(), std::size_t(2));
        QCOMPARE(exam.screen.dialogs.closeAllCalls, 1); // the warning beneath goes too
        QVERIFY(state.examFinished());
    }

    // A minimise comes with a blur and a leave of full-screen, and the window manager may echo the
    // monitor's own repair: all of it is one violation. The next one counts once a tick has seen
    // the window back in place, focused and full-screen.
    void oneMinimiseIsOneViolation()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        exam.window.emitMinimize();
        exam.window.emitBlur();
        exam.window.emitLeaveFullScreen();
        exam.window.emitMinimize();
        QCOMPARE(incidentTypes(state), QStringList { QStringLiteral("fullscreen_exit") });
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Attention"));
        QVERIFY(!exam.window.minimized);
        QVERIFY(exam.window.fullScreen);

        // Focused again, but not yet full-screen: still the same absence.
        exam.window.focused = true;
        exam.window.fullScreen = false;
        const int ticks = state.integrityMonitor().ticks();
        QTRY_VERIFY(state.integrityMonitor().ticks() > ticks + 1);
        exam.window.emitBlur();
        QCOMPARE(state.integrityMonitor().violationCount(), 1);

        exam.window.focused = true;
        exam.window.fullScreen = true;
        const int later = state.integrityMonitor().ticks();
        QTRY_VERIFY(state.integrityMonitor().ticks() > later + 1);
        exam.window.emitMinimize();
        QCOMPARE(state.integrityMonitor().violationCount(), 2);
        QCOMPARE(state.phase(), AttemptPhase::Terminating);
    }

    // Print Screen is one report per press, whether its press reaches the client (X11) or only its
    // release does (Windows).
    void printScreenAtItsPressOrItsRelease_data()
    {
        QTest::addColumn<QString>("events"); // p: press, r: release
        QTest::addColumn<int>("reports");
        QTest::newRow("press and release") << "pr" << 1;
        QTest::newRow("release alone") << "r" << 1;
        QTest::newRow("press alone") << "p" << 1;
        QTest::newRow("twice") << "prpr" << 2;
        QTest::newRow("twice, releases alone") << "rr" << 2;
    }

    void printScreenAtItsPressOrItsRelease()
    {
        QFETCH(QString, events);
        QFETCH(int, reports);
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        QWindow window;
        for (const QChar event : events) {
            QKeyEvent key(
                event == QLatin1Char('p') ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Print, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &key);
        }
        QCOMPARE(int(state.incidentLogger().incidents().size()), reports);
    }

    // A display connected during the exam is a violation, and the monitor warning asks for it to go.
    void aDisplayConnectedDuringTheExam()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        QCOMPARE(exam.screen.dialogs.openCount(), 0);
        std::vector<DisplayInfo> two = exam.displays.current;
        two.push_back(DisplayInfo { 1, QStringLiteral("HDMI-1"), 1280, 720, 1.0, std::nullopt });
        exam.displays.replaceWith(two);
        QCOMPARE(incidentTypes(state), QStringList { QStringLiteral("display_connected") });
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Ecrans multiples detectes"));
        QCOMPARE(exam.screen.dialogs.openCount(), 2); // above the warning
        exam.displays.replaceWith(two); // no new display: nothing more
        QCOMPARE(state.integrityMonitor().violationCount(), 1);
        exam.displays.current.pop_back();
        exam.screen.dialogs.answer(QStringLiteral("disconnected"));
        QTRY_COMPARE(exam.screen.dialogs.openCount(), 1);
    }

    // Each violation is reported with a snapshot of the machine, attached to its incident.
    void violationsAreReportedWithTheirSnapshot()
    {
        Exam exam;
        exam.host.answers.insert(QStringLiteral("getForeground"), Json { { "pid", 4242 }, { "title", "Examen" } });
        ExamScreenState& state = exam.open(payload());
        exam.window.emitLeaveFullScreen();
        QVERIFY(exam.window.calls.contains(QStringLiteral("setFullScreen(true)")));
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/violation").size(), std::size_t(1));
        const Json report = Json::parse(requestsTo(exam.peer, "/api/exam/violation").front().body);
        QCOMPARE(report.at("type").get<std::string>(), std::string("fullscreen_exit"));
        QCOMPARE(report.at("details").get<std::string>(), std::string("Sortie du mode plein écran"));
        const Json incident = state.incidentLogger().incidents().at(0);
        QCOMPARE(incident.at("metadata").at("foreground").at("pid").get<int>(), 4242);
    }

    // Under a translation the student reads the violation in their language, while the incident and
    // the report keep the details the server knows, as written.
    void translatedDialogsKeepTheDetailsSentInFrench()
    {
        const test::BracketingTranslator translator("korvane::IntegrityMonitor");
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        exam.window.emitLeaveFullScreen();
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("[Attention]"));
        QCOMPARE(exam.screen.dialogs.newestOpen().message,
            QStringLiteral("[Violation detectee : [Sortie du mode plein écran].\n\nCeci est votre premier "
                           "avertissement. Une autre violation entrainera l'arret immediat de l'examen.]"));
        QCOMPARE(state.incidentLogger().incidents().at(0).at("details").get<std::string>(),
            std::string("Sortie du mode plein écran"));
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/violation").size(), std::size_t(1));
        const Json report = Json::parse(requestsTo(exam.peer, "/api/exam/violation").front().body);
        QCOMPARE(report.at("details").get<std::string>(), std::string("Sortie du mode plein écran"));

        QWindow window;
        QKeyEvent print(QEvent::KeyPress, Qt::Key_Print, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &print);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("[Examen termine]"));
        QVERIFY(exam.screen.dialogs.newestOpen().message.startsWith(
            QStringLiteral("[Seconde violation detectee : [Tentative de capture d'écran].")));
        QCOMPARE(state.incidentLogger().incidents().at(1).at("details").get<std::string>(),
            std::string("Tentative de capture d'écran"));
    }

    // The periodic checks: another process in front is a loss of focus; a window that stays windowed
    // or falls behind is put back by the fifth tick without a violation; the clipboard is emptied.
    void periodicChecks()
    {
        Exam exam;
        exam.window.focused = true;
        exam.window.fullScreen = false;
        exam.host.answers.insert(QStringLiteral("getForeground"), Json { { "pid", 4242 } });
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().ticks() >= 10);
        QVERIFY(exam.window.alwaysOnTop);
        QVERIFY(exam.window.fullScreen);
        QCOMPARE(state.integrityMonitor().violationCount(), 0);
        QVERIFY(exam.clipboard.writes >= 2); // once at the start, then every tenth tick
        QCOMPARE(exam.clipboard.text, QString());

        exam.host.answers.insert(QStringLiteral("getForeground"), Json { { "pid", 777 } });
        QTRY_COMPARE(state.integrityMonitor().violationCount(), 1);
        QVERIFY(exam.screen.dialogs.newestOpen().message.contains(
            QStringLiteral("Perte de focus détectée (Application différente active)")));
    }

    // Events while a submission runs are ignored; a screenshot key still counts.
    void violationsDuringASubmission()
    {
        Exam exam;
        exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(300) });
        ExamScreenState& state = exam.open(payload());
        state.submitExam();
        QCOMPARE(state.phase(), AttemptPhase::Submitting);
        exam.window.emitMinimize();
        exam.window.emitBlur();
        QCOMPARE(state.integrityMonitor().violationCount(), 0);
        QWindow window;
        QKeyEvent print(QEvent::KeyPress, Qt::Key_Print, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &print);
        QCOMPARE(incidentTypes(state), QStringList { QStringLiteral("screenshot_attempt") });
        QTRY_VERIFY(state.examFinished());
    }

    void screenshotKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("details");
        const int winShift = int(Qt::MetaModifier | Qt::ShiftModifier);
        const QString plain = QStringLiteral("Tentative de capture d'écran");
        QTest::newRow("print screen") << int(Qt::Key_Print) << 0 << plain;
        QTest::newRow("print screen with ctrl") << int(Qt::Key_Print) << int(Qt::ControlModifier) << plain;
        QTest::newRow("win shift 3") << int(Qt::Key_3) << winShift << plain;
        QTest::newRow("win shift 4 as $") << int(Qt::Key_Dollar) << winShift << plain;
        QTest::newRow("win shift 5") << int(Qt::Key_5) << winShift << plain;
        QTest::newRow("win shift s") << int(Qt::Key_S) << winShift
                                     << QStringLiteral("Tentative de capture d'écran (Win+Shift+S)");
        QTest::newRow("shift s") << int(Qt::Key_S) << int(Qt::ShiftModifier) << QString();
        QTest::newRow("win 3") << int(Qt::Key_3) << int(Qt::MetaModifier) << QString();
    }

    // Reported, never consumed.
    void screenshotKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, details);
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        KeyCountingWindow window;
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &repeat);
        QCOMPARE(window.keys, 2); // the window still gets both
        const Json incidents = state.incidentLogger().incidents();
        QCOMPARE(incidents.size(), std::size_t(details.isEmpty() ? 0 : 1));
        if (!details.isEmpty())
            QCOMPARE(QString::fromStdString(incidents.at(0).at("details").get<std::string>()), details);
    }

    // Two displays at the start: the one dialog stays open, never closed and reopened, until
    // only one display is left.
    void secondMonitor()
    {
        Exam exam;
        exam.displays.current.push_back(DisplayInfo { 1, QStringLiteral("Display 2"), 1280, 1024, 1.0, {} });
        exam.open(payload());
        QTRY_COMPARE(exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Ecrans multiples detectes"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            exam.screen.dialogs.answer(QStringLiteral("disconnected"));
            QTest::qWait(50);
            QCOMPARE(exam.screen.dialogs.shown.size(), 1);
            QCOMPARE(exam.screen.dialogs.openCount(), 1);
        }

        exam.displays.current.pop_back();
        exam.screen.dialogs.answer(QStringLiteral("disconnected"));
        QTRY_COMPARE(exam.screen.dialogs.openCount(), 0);
        QCOMPARE(exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(exam.state->incidentLogger().incidents().size(), std::size_t(0));
    }

    // The fourth loss of the network is a violation, with its count in the details.
    void fourthNetworkLoss()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        for (int loss = 1; loss <= 4; ++loss) {
            exam.connectivity.report({ ConnectionKind::None });
            exam.connectivity.report({ ConnectionKind::Wifi });
        }
        const Json incidents = state.incidentLogger().incidents();
        QCOMPARE(incidents.size(), std::size_t(1));
        QCOMPARE(incidents.at(0).at("type").get<std::string>(), std::string("network_instability"));
        QCOMPARE(QString::fromStdString(incidents.at(0).at("details").get<std::string>()),
            QStringLiteral("Trop de déconnexions Internet (4/3). Examen terminé."));
    }

    // Leaving full-screen, then, once a tick has seen the window back, minimising it: two
    // absences, and the second ends the exam at once, with the sync paused for good.
    void twoAbsencesEndTheExam()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        exam.window.emitLeaveFullScreen();
        QVERIFY(exam.window.fullScreen); // put back at once
        const int ticks = state.integrityMonitor().ticks();
        QTRY_VERIFY(state.integrityMonitor().ticks() > ticks + 1);
        exam.window.emitMinimize();
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Examen termine"));
        QVERIFY(state.syncPipeline().isPaused());
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(1));
        QTRY_VERIFY(state.examFinished());
        QVERIFY(state.syncPipeline().isPaused());
    }

    // Every control takes the keys that press it or move the focus; only the screen's own focus
    // point, or no focus at all, holds them back.
    void keyboardGuardDecision_data()
    {
        QTest::addColumn<QStringList>("focusChain");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("nothing focused") << QStringList() << false;
        QTest::newRow("the content's focus point")
            << QStringList { "QQuickFocusScope", "ExamKeyboardIntentGuard" } << false;
        QTest::newRow("the guard itself") << QStringList { "ExamKeyboardIntentGuard", "QQuickItem" } << false;
        QTest::newRow("a loader's scope") << QStringList { "QQuickLoader", "QQuickItem" } << false;
        QTest::newRow("a bare item") << QStringList { "QQuickItem", "QQuickFocusScope" } << false;
        QTest::newRow("a choice card") << QStringList { "ChoiceCard_QMLTYPE_8/QQuickRadioButton", "QQuickColumn" }
                                       << true;
        QTest::newRow("a button") << QStringList { "KeyboardButton_QMLTYPE_3/QQuickButton", "QQuickItem" } << true;
        QTest::newRow("a text field") << QStringList { "QQuickTextField" } << true;
        QTest::newRow("inside a code editor") << QStringList { "QQuickTextEdit", "QQuickFlickable" } << true;
        QTest::newRow("a drop-down's popup item") << QStringList { "QQuickItemDelegate", "QQuickComboBox" } << true;
        QTest::newRow("our own drop-down") << QStringList { "MatchingDropdown_QMLTYPE_12" } << true;
        QTest::newRow("a scope of a control's own")
            << QStringList { "SomePanel_QMLTYPE_4/QQuickFocusScope", "QQuickFocusScope" } << true;
    }

    void keyboardGuardDecision()
    {
        QFETCH(QStringList, focusChain);
        QFETCH(bool, allowed);
        QCOMPARE(IntegrityMonitor::allowsImplicitKeyboardActions(focusChain), allowed);
    }
};

QTEST_MAIN(IntegrityMonitorTest)
#include "integrity_monitor_test.moc"
