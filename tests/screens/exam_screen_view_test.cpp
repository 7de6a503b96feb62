// The exam screen drawn offscreen over its real controller, with the server on loopback and the
// window, network and machine faked.
#include "exam_fixture.h"
#include "questions/matching.h"
#include "screens/exam/exam_keyboard_intent_guard.h"
#include "support/test_main.h"
#include "widgets/widget_test_support.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::Exam;
using test::findItem;
using test::PeerAnswer;
using test::quickTimings;
using test::requestsTo;
using test::sceneRect;

namespace {

const QByteArray kWindow = R"(
import QtQuick
import Korvane.Screens.Exam

Window {
    required property QtObject examController
    width: 1200
    height: 800
    ExamScreen {
        anchors.fill: parent
        controller: examController
    }
}
)";

Json question(int id, const std::string& type, Json options = nullptr)
{
    Json q { { "id", id }, { "type", type }, { "text", "Question " + std::to_string(id) } };
    if (!options.is_null())
        q["options"] = std::move(options);
    return q;
}

Json examWith(Json questions, Json remaining = 600)
{
    Json exam = test::payload("view-sub", std::move(remaining));
    exam["questions"] = std::move(questions);
    return exam;
}

void typeText(QWindow* window, const char* text)
{
    for (const char* key = text; *key; ++key)
        QTest::keyClick(window, *key);
}

// A row of newQuestionTakesTheFocus: the focused control, the question answered and not.
void focusRow(const char* name, const char* type, const char* options, const char* answer, const char* answered,
    const char* unanswered)
{
    QTest::newRow(name) << QByteArray(type) << QByteArray(options) << QByteArray(answer)
                        << QString::fromLatin1(answered) << QString::fromLatin1(unanswered);
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString syncTimeText(const ExamScreenState& state)
{
    return QStringLiteral("Réponses envoyées au serveur à ") + state.lastSyncTime();
}

// Slow enough that the badge text stays put while a test reads it.
Timings viewTimings()
{
    Timings timings = quickTimings();
    timings.examTick = std::chrono::milliseconds(60000);
    return timings;
}

struct ExamView {
    // drafts: where the exam keeps its drafts instead of the preferences file, when given.
    explicit ExamView(const Json& examData, Timings timings = viewTimings(), Preferences* drafts = nullptr)
        : exam(timings)
    {
        exam.draftPreferences = drafts;
        state = &exam.open(examData);
        window = test::loadControllerWindow(engine, kWindow, QStringLiteral("examController"), state, warnings);
        if (window) {
            window->show();
            exposed = QTest::qWaitForWindowExposed(window);
        }
    }

    QQuickItem* item(const char* name) const { return findItem(window->contentItem(), QLatin1String(name)); }

    void click(const char* name) const
    {
        QQuickItem* target = item(name);
        QVERIFY2(target, name);
        QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(target).center().toPoint());
    }

    QString shownText(const char* name) const { return item(name)->property("text").toString(); }

    void save(const QString& name) const { test::saveScreenshot(window->grabWindow(), name); }

    Exam exam;
    ExamScreenState* state = nullptr;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    bool exposed = false;
    QStringList warnings;
};

} // namespace

class ExamScreenViewTest : public QObject {
    Q_OBJECT

private slots:
    // The shown question, its progress, the badge and the one forward control.
    void showsTheAttempt()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer"), question(2, "short_answer") }), 3725));
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        QCOMPARE(view.shownText("examTitle"), QStringLiteral("Reseaux"));
        QCOMPARE(view.shownText("progressLine"), QStringLiteral("Progression: 0/2 \u2022 Restantes: 2"));
        QCOMPARE(view.shownText("timerText"), QStringLiteral("1:02:05"));
        QCOMPARE(view.shownText("questionText"), view.state->currentQuestion().text);
        QVERIFY(view.item("nextButton")->isVisible());
        QVERIFY(!view.item("finishButton")->isVisible());
        QVERIFY(!view.item("invalidPayloadView")->isVisible());
        QCOMPARE(test::unnamedControls(view.window->contentItem()), QStringList());
        view.save(QStringLiteral("exam-screen.png"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // Every answer view spans the exam's column, from the progress line's left edge to the
    // student's name at its right, as the forward control under it does, at both window sizes.
    void answerViewsSpanTheColumn_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QSize>("size");
        const std::pair<const char*, const char*> kinds[] {
            { "mcq", R"json(["Une pile", "Une file"])json" },
            { "true_false", R"json(["Vrai", "Faux"])json" },
            { "coding", R"json({"template":"def f(x):\n    return x -> 1","language":"python"})json" },
            { "tracing", R"json({"code":"print(1)","choices":["1","2"]})json" },
            { "matching", R"json({"pairs":[{"left":"TCP","right":"fiable"},{"left":"UDP","right":"rapide"}]})json" },
        };
        for (const auto& [type, options] : kinds) {
            for (const QSize size : { QSize(1200, 800), QSize(1920, 1080) }) {
                QTest::addRow("%s %dx%d", type, size.width(), size.height())
                    << QByteArray(type) << QByteArray(options) << size;
            }
        }
    }

    void answerViewsSpanTheColumn()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, options);
        QFETCH(QSize, size);
        const Json questionOptions = Json::parse(options.toStdString());
        ExamView view(examWith(Json::array(
            { question(1, type.toStdString(), questionOptions), question(2, type.toStdString(), questionOptions) })));
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        view.window->resize(size);
        QTRY_COMPARE(view.window->contentItem()->size(), QSizeF(size));
        const QImage grab = view.window->grabWindow();
        view.save(
            QStringLiteral("exam-%1-%2x%3.png").arg(QString::fromLatin1(type)).arg(size.width()).arg(size.height()));
        const QRectF column = sceneRect(view.item("progressLine")).united(sceneRect(view.item("studentName")));
        QCOMPARE(sceneRect(view.item("nextButton")).right(), column.right());
        const QRectF answer = sceneRect(view.item("answerView"));
        QCOMPARE(answer.left(), column.left());
        QCOMPARE(answer.right(), column.right());

        // Drawn to the edge: the column's last pixel inside shows the answer; past the faint
        // shadow of a code panel, the page.
        const QColor page("#F4F5F7");
        const int inside = int(column.right()) - 1;
        const QRect band(inside, int(answer.top()), 1, int(answer.height()));
        QVERIFY(band.height() - test::countPixels(grab, band, page) > band.height() / 3);
        QCOMPARE(test::countPixels(grab, band.translated(8, 0), page), band.height());
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // Code in the statement is drawn as the editor draws it, on a tint that spans the block,
    // not in the statement's large bold type.
    void codeInTheStatement()
    {
        Json exam = examWith(Json::array({ question(1, "short_answer"), question(2, "short_answer") }));
        for (Json& q : exam["questions"])
            q["text"] = "<p>Que renvoie <code>f(x) -> int</code> ?</p><pre>def f(x):\n    return x * 2</pre>";
        ExamView view(exam);
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        QQuickItem* statement = view.item("questionText");
        QVERIFY(statement->property("markup").toBool());
        const QImage grab = view.window->grabWindow();
        view.save(QStringLiteral("exam-code-in-statement.png"));

        // The block's tint runs across the statement's width, unbroken behind two lines of
        // body-sized code, and no taller than they are.
        const QRect shown = sceneRect(statement).toRect();
        const QColor tint("#EAECF0");
        int run = 0;
        int longestRun = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            const bool across
                = test::countPixels(grab, QRect(shown.left(), y, shown.width(), 1), tint) > shown.width() * 3 / 4;
            run = across ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        QVERIFY2(longestRun >= 2 * 14 && longestRun < 2 * 22, qPrintable(QString::number(longestRun)));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // Moving on needs an answer; the reminder says what answering takes, and the index stays.
    void nextRefusesAnUnansweredQuestion_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("reminder");
        QTest::newRow("short answer") << QByteArray("short_answer") << QByteArray("null")
                                      << QStringLiteral("Veuillez répondre à la question avant de continuer.");
        QTest::newRow("coding") << QByteArray("coding") << QByteArray(R"json({"template":"print(1)"})json")
                                << QStringLiteral("Veuillez modifier le code par défaut pour répondre.");
        QTest::newRow("matching") << QByteArray("matching")
                                  << QByteArray(R"json({"pairs":[{"left":"A","right":"1"}]})json")
                                  << QStringLiteral("Veuillez associer au moins un élément.");
    }

    void nextRefusesAnUnansweredQuestion()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, options);
        QFETCH(QString, reminder);
        const Json questionOptions = Json::parse(options.toStdString());
        ExamView view(examWith(Json::array(
            { question(1, type.toStdString(), questionOptions), question(2, type.toStdString(), questionOptions) })));
        QVERIFY(view.exposed);
        const QString shownKey = view.state->currentQuestion().key;

        view.click("nextButton");
        QTRY_COMPARE(view.exam.screen.messages.shown.size(), 1);
        QCOMPARE(view.exam.screen.messages.shown.constLast().text, reminder);
        QCOMPARE(view.exam.screen.messages.shown.constLast().duration, std::chrono::milliseconds(2000));
        QCOMPARE(view.state->currentIndex(), 0);
        QCOMPARE(view.state->currentQuestion().key, shownKey);
    }

    // An answered question moves on; a fresh view shows the next question's stored answer.
    void answeredQuestionMovesOn()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer"), question(2, "short_answer") })));
        QVERIFY(view.exposed);
        view.state->recordAnswerJson("Paris");
        QTRY_COMPARE(view.shownText("progressLine"), QStringLiteral("Progression: 1/2 \u2022 Restantes: 1"));
        QTRY_COMPARE(view.item("progressFill")->width(), view.item("progressTrack")->width() / 2);
        view.click("nextButton");
        QTRY_COMPARE(view.state->currentIndex(), 1);
        QVERIFY(view.item("finishButton")->isVisible());
        QVERIFY(!view.item("nextButton")->isVisible());
        QCOMPARE(view.shownText("questionText"), view.state->currentQuestion().text);
    }

    // Grey with time to spare, red under five minutes; hours shown from one hour up.
    void timerBadge_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("red");
        QTest::newRow("one hour") << 3600 << QStringLiteral("1:00:00") << false;
        QTest::newRow("five minutes") << 300 << QStringLiteral("05:00") << false;
        QTest::newRow("4:59") << 299 << QStringLiteral("04:59") << true;
    }

    void timerBadge()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QFETCH(bool, red);
        ExamView view(examWith(Json::array({ question(1, "short_answer") }), seconds));
        QVERIFY(view.exposed);
        QCOMPARE(view.shownText("timerText"), text);
        const QImage grab = view.window->grabWindow();
        const QRect badge = sceneRect(view.item("timerBadge")).toRect();
        QCOMPARE(test::countPixels(grab, badge, QColor("#FEF3F2")) > 100, red);
        QCOMPARE(test::countPixels(grab, badge, QColor("#F2F4F7")) > 100, !red);
    }

    // One question: the finish control at once; it submits without asking, and while the
    // submission runs nothing on the screen can be pressed.
    void finishingBlocksTheScreen()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer") })));
        QVERIFY(view.exposed);
        QCOMPARE(view.shownText("progressLine"), QStringLiteral("Progression: 0/1 \u2022 Restantes: 1"));
        QVERIFY(view.item("finishButton")->isVisible());
        view.exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(800) });

        view.click("finishButton");
        QTRY_COMPARE(view.state->phase(), AttemptPhase::Submitting);
        QVERIFY(!view.item("finishButton")->isEnabled());
        QVERIFY(!view.item("quitButton")->isEnabled());
        QVERIFY(view.item("inputBlocker")->isVisible());
        view.click("quitButton");
        QTest::qWait(50);
        QVERIFY(view.exam.screen.dialogs.shown.isEmpty());
        QTRY_COMPARE(requestsTo(view.exam.peer, "/api/exam/submit").size(), std::size_t(1));
        QTRY_COMPARE(view.exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(view.exam.screen.dialogs.shown.constLast().title, QStringLiteral("Soumis"));
    }

    // Pressed from the keyboard, the finish control keeps the focus while the answers are handed
    // in, and presses nothing more: a control that dropped it would hand it to the exam's pane,
    // which a screen reader reads out whole before the dialog that follows.
    void finishingKeepsTheFocus()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer") })));
        QVERIFY(view.exposed);
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        QQuickItem* finish = view.item("finishButton");
        QTRY_VERIFY(view.item("answerField")->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Tab);
        QTRY_VERIFY(finish->hasActiveFocus());
        view.exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(800) });

        QTest::keyClick(view.window, Qt::Key_Return);
        QTRY_COMPARE(view.state->phase(), AttemptPhase::Submitting);
        QVERIFY(finish->hasActiveFocus());
        QVERIFY(!finish->property("available").toBool());
        QVERIFY(!view.item("quitButton")->isEnabled());
        QTest::keyClick(view.window, Qt::Key_Return);
        QTest::keyClick(view.window, Qt::Key_Space);
        QTRY_COMPARE(view.state->phase(), AttemptPhase::Finished);
        QTest::qWait(100);
        QCOMPARE(requestsTo(view.exam.peer, "/api/exam/submit").size(), std::size_t(1));
        QCOMPARE(view.exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(view.exam.screen.dialogs.shown.constLast().title, QStringLiteral("Soumis"));
    }

    // The quit control asks first.
    void quitAsksFirst()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer") })));
        QVERIFY(view.exposed);
        view.click("quitButton");
        QTRY_COMPARE(view.exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(view.exam.screen.dialogs.shown.constLast().title, QStringLiteral("Quitter l'examen ?"));
    }

    // A matching answer keeps the order of its matches on the way into the view and back, left
    // texts that look like whole numbers included.
    void matchingAnswerKeepsItsOrder()
    {
        Json data = examWith(Json::array({ question(1, "matching",
            Json { { "pairs",
                Json::array(
                    { Json { { "left", "1" }, { "right", "un" } }, Json { { "left", "10" }, { "right", "dix" } },
                        Json { { "left", "2" }, { "right", "deux" } } }) } }) }));
        data["savedAnswers"] = Json { { "1", Json { { "10", "dix" }, { "1", "un" } } } };
        ExamView view(data);
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        QCOMPARE(matchesAsPairs(view.state->currentAnswer().matching().matches()).dump(),
            std::string(R"([{"left":"10","right":"dix"},{"left":"1","right":"un"}])"));
        QTRY_COMPARE(view.item("counter")->property("text").toString(), QStringLiteral("2/3"));

        const MatchingAnswer reported
            = view.state->currentAnswer().matching().withMatch(QStringLiteral("2"), QStringLiteral("deux"));
        view.state->recordMatchingAnswer(QStringLiteral("1"), reported);
        QCOMPARE(view.state->attempt().answers.at("1").dump(), std::string(R"({"10":"dix","1":"un","2":"deux"})"));
        QTRY_COMPARE(view.item("counter")->property("text").toString(), QStringLiteral("3/3"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The overlay covers everything while the network is lost and takes every click and key;
    // the answer field has the keyboard again once it is back.
    void offlineOverlay()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer"), question(2, "short_answer") })));
        QVERIFY(view.exposed);
        view.window->requestActivate();
        QQuickItem* field = view.item("answerField");
        QVERIFY(field);
        field->forceActiveFocus();
        typeText(view.window, "Paris");
        QTRY_COMPARE(view.state->currentAnswer().textOr(), QStringLiteral("Paris"));
        view.exam.connectivity.report({ ConnectionKind::None });
        QTRY_VERIFY(view.item("offlineOverlay")->isVisible());
        QVERIFY(!field->hasActiveFocus());
        typeText(view.window, "XYZ");
        QTest::keyClick(view.window, Qt::Key_Backspace);
        QTest::qWait(50);
        QCOMPARE(field->property("text").toString(), QStringLiteral("Paris"));
        QCOMPARE(view.state->currentAnswer().textOr(), QStringLiteral("Paris"));
        view.click("nextButton");
        QTest::qWait(50);
        QCOMPARE(view.state->currentIndex(), 0);
        const QImage grab = view.window->grabWindow();
        // Darkened almost to black, away from the centred message.
        const QRgb corner = grab.pixel(40, 400);
        QVERIFY2(qGray(corner) < 40, qPrintable(QString::number(qGray(corner))));
        view.save(QStringLiteral("exam-offline.png"));

        view.exam.connectivity.report({ ConnectionKind::Wifi });
        QTRY_VERIFY(!view.item("offlineOverlay")->isVisible());
        QVERIFY(field->hasActiveFocus());
        typeText(view.window, "!");
        QTRY_COMPARE(view.state->currentAnswer().textOr(), QStringLiteral("Paris!"));
        view.click("nextButton");
        QTRY_COMPARE(view.state->currentIndex(), 1);
    }

    // Without a durable store the warning line sits under the progress line, above the question,
    // in amber; with one it takes no room at all.
    void storageWarningLine()
    {
        const Json data = examWith(Json::array({ question(1, "short_answer"), question(2, "short_answer") }));
        {
            ExamView view(data);
            QVERIFY(view.exposed);
            QQuickItem* line = view.item("storageWarning");
            QVERIFY(line);
            QVERIFY(!line->isVisible());
            QCOMPARE(line->height(), 0.0);
            QCOMPARE(sceneRect(view.item("questionArea")).top(), sceneRect(line).top());
        }

        FakePreferences memory;
        memory.durable = false;
        ExamView view(data, viewTimings(), &memory);
        QVERIFY(view.exposed);
        QQuickItem* line = view.item("storageWarning");
        QVERIFY(line->isVisible());
        QCOMPARE(view.shownText("storageWarningText"), view.state->storageWarning());
        QVERIFY(!view.state->storageWarning().isEmpty());
        const QRectF shown = sceneRect(line);
        QVERIFY(shown.top() >= sceneRect(view.item("progressLine")).bottom());
        QVERIFY(sceneRect(view.item("questionArea")).top() >= shown.bottom() + 8);
        QVERIFY(sceneRect(view.item("storageWarningText")).bottom() <= shown.bottom());
        const QImage grab = view.window->grabWindow();
        QVERIFY(test::countPixels(grab, shown.toRect(), QColor("#FFFAEB")) > shown.width() * shown.height() / 3);
        QCOMPARE(test::unnamedControls(view.window->contentItem()), QStringList());
        view.save(QStringLiteral("exam-storage-warning.png"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // A failed draft write brings the line up while the exam runs; the next write that lands takes it away.
    void storageWarningLineFollowsDraftWrites()
    {
        FakePreferences disk;
        disk.failWrites = true;
        ExamView view(examWith(Json::array({ question(1, "short_answer") })), viewTimings(), &disk);
        QVERIFY(view.exposed);
        QVERIFY(!view.item("storageWarning")->isVisible());
        view.state->recordAnswerJson("Paris");
        QTRY_VERIFY(view.item("storageWarning")->isVisible());
        QCOMPARE(view.shownText("storageWarningText"), view.state->storageWarning());
        // The warning speaks instead of the save state, in its place under the progress line,
        // even once the server has the answers.
        QTRY_VERIFY(!requestsTo(view.exam.peer, "/api/exam/sync").empty());
        QTest::qWait(100);
        QCOMPARE(view.state->saveState(), ExamScreenState::SaveState::None);
        QVERIFY(!view.item("saveState")->isVisible());
        const QRectF warning = sceneRect(view.item("storageWarning"));
        QVERIFY(warning.top() >= sceneRect(view.item("progressLine")).bottom());
        QVERIFY(warning.top() <= sceneRect(view.item("saveState")).bottom());

        disk.failWrites = false;
        view.state->recordAnswerJson("Lyon");
        QTRY_VERIFY(!view.item("storageWarning")->isVisible());
        QTRY_COMPARE(view.item("storageWarning")->height(), 0.0);
        QTRY_VERIFY(view.item("saveState")->isVisible());
        QVERIFY(view.state->saveState() == ExamScreenState::SaveState::Written
            || view.state->saveState() == ExamScreenState::SaveState::Sent);
    }

    // Under the progress line, in small muted grey that stays readable on the page: where the
    // answers are, as far as this run can prove it. Typed answers are on this computer once the
    // draft holds them, while the server refuses them; on the server, with the time of the sync
    // it accepted; offline while the connection is lost; on this computer again once they
    // change and the server refuses the change.
    void saveStateFollowsTheAnswers()
    {
        Timings timings = viewTimings();
        timings.syncBackoffFirst = std::chrono::milliseconds(400);
        timings.syncBackoffLongest = std::chrono::milliseconds(400);
        ExamView view(examWith(Json::array({ question(1, "short_answer"), question(2, "short_answer") })), timings);
        QVERIFY(view.exposed);
        QQuickItem* line = view.item("saveState");
        QVERIFY(line);
        QCOMPARE(view.state->saveState(), ExamScreenState::SaveState::None);
        QVERIFY(!line->isVisible());
        const QRectF progress = sceneRect(view.item("progressLine"));
        const QRectF questionArea = sceneRect(view.item("questionArea"));

        view.exam.peer.answer(PeerAnswer { 503, R"({"message":"indisponible"})" });
        view.window->requestActivate();
        QQuickItem* field = view.item("answerField");
        QVERIFY(field);
        field->forceActiveFocus();
        typeText(view.window, "Paris");
        QTRY_COMPARE(view.state->saveState(), ExamScreenState::SaveState::Written);
        QTRY_VERIFY(!requestsTo(view.exam.peer, "/api/exam/sync").empty());
        QCOMPARE(view.state->saveState(), ExamScreenState::SaveState::Written);
        QVERIFY(line->isVisible());
        QCOMPARE(view.shownText("saveState"), QStringLiteral("Réponses enregistrées sur cet ordinateur"));
        std::optional<LocalExamDraft> draft = view.exam.drafts().load(QStringLiteral("view-sub"));
        QVERIFY(draft);
        const std::string key = view.state->currentQuestion().key.toStdString();
        QCOMPARE(draft->answers.at(key), Json("Paris"));
        QVERIFY(view.state->lastSyncTime().isEmpty());

        // The row sits under the progress text, at the column's left edge, above the question,
        // and appearing moved nothing.
        const QRectF shown = sceneRect(line);
        QVERIFY(shown.top() >= progress.bottom());
        QVERIFY(shown.top() - progress.bottom() <= 8);
        QCOMPARE(shown.left(), progress.left());
        QVERIFY(shown.bottom() <= questionArea.top());
        QCOMPARE(sceneRect(view.item("questionArea")), questionArea);
        QCOMPARE(line->property("font").value<QFont>().pixelSize(), 12);
        const QColor ink = line->property("color").value<QColor>();
        const QColor page
            = view.window->grabWindow().pixelColor(QPoint(int(shown.right()) - 2, int(shown.center().y())));
        QVERIFY2(contrast(ink, page) >= 4.5, qPrintable(QString::number(contrast(ink, page))));
        QVERIFY(qGray(ink.rgb()) > qGray(QColor(view.item("questionText")->property("color").value<QColor>()).rgb()));

        const QDateTime before = QDateTime::currentDateTime();
        view.exam.peer.answer(PeerAnswer { 200, R"({"success":true})" });
        QTRY_COMPARE(view.state->saveState(), ExamScreenState::SaveState::Sent);
        const QDateTime after = QDateTime::currentDateTime();
        const QString time = view.state->lastSyncTime();
        QVERIFY2(time == before.toString(QStringLiteral("HH:mm")) || time == after.toString(QStringLiteral("HH:mm")),
            qPrintable(time));
        QCOMPARE(view.shownText("saveState"), syncTimeText(*view.state));
        const std::vector<test::RecordedRequest> syncs = requestsTo(view.exam.peer, "/api/exam/sync");
        QCOMPARE(Json::parse(syncs.back().body).at("answers").at(key), Json("Paris"));
        view.save(QStringLiteral("exam-save-state.png"));

        view.exam.connectivity.report({ ConnectionKind::None });
        QTRY_COMPARE(view.state->saveState(), ExamScreenState::SaveState::Offline);
        QCOMPARE(view.shownText("saveState"), QStringLiteral("Hors ligne : réponses conservées sur cet ordinateur"));
        view.exam.connectivity.report({ ConnectionKind::Wifi });
        QTRY_COMPARE(view.state->saveState(), ExamScreenState::SaveState::Sent);
        QCOMPARE(view.shownText("saveState"), syncTimeText(*view.state));

        const std::size_t syncsBefore = requestsTo(view.exam.peer, "/api/exam/sync").size();
        view.exam.peer.answer(PeerAnswer { 503, R"({"message":"indisponible"})" });
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(view.window, "!");
        QTRY_COMPARE(view.state->saveState(), ExamScreenState::SaveState::Written);
        QTRY_VERIFY(requestsTo(view.exam.peer, "/api/exam/sync").size() > syncsBefore);
        QCOMPARE(view.state->saveState(), ExamScreenState::SaveState::Written);
        QCOMPARE(view.state->lastSyncTime(), time);
        draft = view.exam.drafts().load(QStringLiteral("view-sub"));
        QVERIFY(draft && draft->dirty);
        QCOMPARE(draft->answers.at(key), Json("Paris!"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // While the latest answers wait for the disk the line says no more than before: saving,
    // until the first write or accepted sync, then what was last true.
    void saveStateWaitsForTheDisk()
    {
        Timings timings = viewTimings();
        timings.draftAfterChange = std::chrono::milliseconds(60000);
        ExamView view(examWith(Json::array({ question(1, "short_answer") })), timings);
        QVERIFY(view.exposed);
        view.exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(300) });
        view.state->recordAnswerJson("P");
        QCOMPARE(view.state->saveState(), ExamScreenState::SaveState::Saving);
        QTRY_COMPARE(view.shownText("saveState"), QStringLiteral("Enregistrement…"));
        QVERIFY(!view.exam.drafts().load(QStringLiteral("view-sub")));

        // The accepted sync writes its marker: the answers are on the server and on disk.
        QTRY_COMPARE(view.state->saveState(), ExamScreenState::SaveState::Sent);
        QCOMPARE(view.exam.drafts().load(QStringLiteral("view-sub"))->answers.at("1"), Json("P"));
        const QString sent = view.shownText("saveState");
        QCOMPARE(sent, syncTimeText(*view.state));

        view.exam.peer.answer(PeerAnswer { 503, R"({"message":"indisponible"})" });
        const std::size_t syncsBefore = requestsTo(view.exam.peer, "/api/exam/sync").size();
        view.state->recordAnswerJson("Pa");
        QTRY_VERIFY(requestsTo(view.exam.peer, "/api/exam/sync").size() > syncsBefore);
        QTest::qWait(100);
        QCOMPARE(view.state->saveState(), ExamScreenState::SaveState::Sent);
        QCOMPARE(view.shownText("saveState"), sent);
        QCOMPARE(view.exam.drafts().load(QStringLiteral("view-sub"))->answers.at("1"), Json("P"));
    }

    // Nothing to take: the way back, and nothing else.
    void invalidPayload()
    {
        Json empty = examWith(Json::array());
        ExamView view(empty);
        QVERIFY(view.exposed);
        QVERIFY(view.item("invalidPayloadView")->isVisible());
        QVERIFY(!view.item("examContent")->isVisible());
        QCOMPARE(test::unnamedControls(view.item("invalidPayloadView")), QStringList());
        view.save(QStringLiteral("exam-invalid-payload.png"));
        view.click("backHomeButton");
        QTRY_COMPARE(view.exam.screen.navigator.history, QStringList { QStringLiteral("pop") });
    }

    // The keyboard walks the screen in reading order (the quit control, the answer, the next
    // control) and presses what it reaches; each new question's field takes the focus at once.
    void keyboardWalksTheScreen()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer"), question(2, "short_answer") })));
        QVERIFY(view.exposed);
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        QQuickItem* field = view.item("answerField");
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_A);
        QTest::keyClick(view.window, Qt::Key_Return);
        QTest::keyClick(view.window, Qt::Key_B);
        QTRY_COMPARE(view.state->currentAnswer().textOr(), QStringLiteral("a\nb"));

        QTest::keyClick(view.window, Qt::Key_Tab);
        QTRY_VERIFY(view.item("nextButton")->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(view.item("quitButton")->hasActiveFocus());
        QCOMPARE(view.state->currentAnswer().textOr(), QStringLiteral("a\nb"));

        QTest::keyClick(view.window, Qt::Key_Tab);
        QTest::keyClick(view.window, Qt::Key_Tab);
        QTRY_VERIFY(view.item("nextButton")->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Return);
        QTRY_COMPARE(view.state->currentIndex(), 1);
        QTRY_VERIFY(view.item("answerField") && view.item("answerField")->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Tab);
        QTRY_VERIFY(view.item("finishButton")->hasActiveFocus());

        // Space presses the quit control, which asks first.
        QTest::keyClick(view.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(view.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(view.item("quitButton")->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Space);
        QTRY_COMPARE(view.exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(view.exam.screen.dialogs.shown.constLast().title, QStringLiteral("Quitter l'examen ?"));
    }

    // When the screen opens, and after "Question Suivante" pressed from the keyboard, the shown
    // question's first answer control holds the focus, whatever its kind: a choice question's
    // chosen card, or its first card when none is chosen.
    void newQuestionTakesTheFocus_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QString>("unanswered");
        focusRow("short answer", "short_answer", "null", "\"x\"", "answerField", "answerField");
        focusRow("scenario", "scenario", "{\"scenario\":\"S\",\"sub_question\":\"Q\"}", "\"x\"", "answerField",
            "answerField");
        focusRow("coding", "coding", "{\"template\":\"print(1)\"}", "\"print(2)\"", "codeField", "codeField");
        focusRow("multiple choice", "mcq", "[\"A\",\"B\"]", "\"B\"", "choice1", "choice0");
        focusRow("true or false", "true_false", "[\"Vrai\",\"Faux\"]", "\"Faux\"", "choice1", "choice0");
        focusRow(
            "tracing", "tracing", "{\"code\":\"print(1)\",\"choices\":[\"1\",\"2\"]}", "\"2\"", "choice1", "choice0");
        focusRow("matching", "matching", "{\"pairs\":[{\"left\":\"A\",\"right\":\"1\"}]}", "{\"A\":\"1\"}", "selector",
            "selector");
    }

    void newQuestionTakesTheFocus()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, options);
        QFETCH(QByteArray, answer);
        QFETCH(QString, answered);
        QFETCH(QString, unanswered);
        const Json questionOptions = Json::parse(options.toStdString());
        Json data = examWith(Json::array(
            { question(1, type.toStdString(), questionOptions), question(2, type.toStdString(), questionOptions) }));
        const Json saved = Json::parse(answer.toStdString());
        const auto focusedName = [](const ExamView& view) {
            QQuickItem* item = view.window->activeFocusItem();
            return item && view.item("answerView")->isAncestorOf(item) ? item->objectName() : QString();
        };

        // Resumed with every answer given: on the last question, on its answer.
        data["savedAnswers"] = Json { { "1", saved }, { "2", saved } };
        {
            ExamView resumed(data);
            QVERIFY(resumed.exposed);
            QCOMPARE(resumed.state->currentIndex(), 1);
            QTRY_COMPARE(focusedName(resumed), answered);
        }

        data.erase("savedAnswers");
        ExamView view(data);
        QVERIFY(view.exposed);
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        QTRY_COMPARE(focusedName(view), unanswered);
        view.state->recordAnswerJson(saved);
        for (int i = 0; i < 10 && !view.item("nextButton")->hasActiveFocus(); ++i) {
            // The code editor indents on Tab; Escape first lets Tab leave it.
            if (focusedName(view) == QLatin1String("codeField"))
                QTest::keyClick(view.window, Qt::Key_Escape);
            QTest::keyClick(view.window, Qt::Key_Tab);
        }
        QVERIFY(view.item("nextButton")->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Return);
        QTRY_COMPARE(view.state->currentIndex(), 1);
        QTRY_COMPARE(focusedName(view), unanswered);
    }

    // On the content's own focus point (no control focused) the keys that press reach nothing;
    // Tab and Shift+Tab move the focus to its first or last control.
    void focusPointHoldsTheKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("focused");
        QTest::newRow("Space stops") << int(Qt::Key_Space) << 0 << QByteArray("examContent");
        QTest::newRow("Return stops") << int(Qt::Key_Return) << 0 << QByteArray("examContent");
        QTest::newRow("Enter stops") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QByteArray("examContent");
        QTest::newRow("Down stops") << int(Qt::Key_Down) << 0 << QByteArray("examContent");
        QTest::newRow("Left stops") << int(Qt::Key_Left) << 0 << QByteArray("examContent");
        QTest::newRow("Tab enters at the top") << int(Qt::Key_Tab) << 0 << QByteArray("quitButton");
        QTest::newRow("Shift+Tab enters at the bottom")
            << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << QByteArray("nextButton");
    }

    void focusPointHoldsTheKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArray, focused);
        ExamView view(examWith(Json::array(
            { question(1, "mcq", Json::array({ "A", "B" })), question(2, "mcq", Json::array({ "C", "D" })) })));
        QVERIFY(view.exposed);
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        QTRY_VERIFY(view.item("choice0")->hasActiveFocus());
        // As when the control that held the focus has gone.
        QQuickItem* content = view.item("examContent");
        for (int i = 0; i < 10 && view.window->activeFocusItem() != content; ++i)
            view.window->activeFocusItem()->setFocus(false);
        QCOMPARE(view.window->activeFocusItem(), content);

        QTest::keyClick(view.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(50);
        QCOMPARE(view.window->activeFocusItem(), view.item(focused.constData()));
        QCOMPARE(view.state->currentIndex(), 0);
        QVERIFY(view.exam.screen.dialogs.shown.isEmpty());
        QCOMPARE(view.state->attempt().answers.size(), std::size_t(0));
    }

    void focusChainNamesWhatItemsAre()
    {
        ExamView view(examWith(Json::array({ question(1, "short_answer") })));
        QVERIFY(view.exposed);
        QStringList chain = ExamKeyboardIntentGuard::focusChain(view.item("examContent"));
        QVERIFY(chain.constFirst().contains(QLatin1String("FocusScope")));
        QVERIFY(!view.state->allowsImplicitKeyboardActions(chain));
    }
};

KORVANE_TEST_MAIN(ExamScreenViewTest)
#include "exam_screen_view_test.moc"
