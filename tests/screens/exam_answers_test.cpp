// One exam attempt against a loopback server: the questions shown one at a time, forward only,
// and the answers recorded for them, the defaults a question stores as it is shown included.
#include "exam_fixture.h"

#include <QJSEngine>
#include <QtTest>

using namespace korvane;
using test::Exam;
using test::payload;
using test::requestsTo;

class ExamAnswersTest : public QObject {
    Q_OBJECT

private slots:
    // Forward only once the shown question is answered; the reminder names what answering takes.
    void movingOn()
    {
        Exam exam;
        Json data = payload("abc", 3725);
        data["questions"] = Json::array({ Json { { "id", 1 }, { "type", "short_answer" } },
            Json { { "id", 2 }, { "type", "coding" }, { "options", { { "template", "int x;" } } } } });
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.timerText(), QStringLiteral("1:02:05"));
        QVERIFY(!state.timerUrgent());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        QCOMPARE(state.progressLine(), QStringLiteral("Progression: 0/2 \u2022 Restantes: 2"));

        const int first = state.currentIndex();
        QCOMPARE(first, 0);
        QVERIFY(!state.onLastQuestion());
        // Whichever question the attempt's order puts first, an unanswered one keeps the student there.
        const bool codingFirst = state.attempt().questions.at(0).type() == QLatin1String("coding");
        state.recordAnswerJson(codingFirst ? Json(" int x; ") : Json("  "));
        state.goToNextQuestion();
        QCOMPARE(state.currentIndex(), first);
        QCOMPARE(exam.screen.messages.shown.size(), 1);
        const auto& reminder = exam.screen.messages.shown.constLast();
        QCOMPARE(reminder.text,
            codingFirst ? QStringLiteral("Veuillez modifier le code par défaut pour répondre.")
                        : QStringLiteral("Veuillez répondre à la question avant de continuer."));
        QCOMPARE(reminder.duration, std::chrono::milliseconds(2000));

        state.recordAnswerJson(codingFirst ? Json("int x = 1;") : Json("adresse IP"));
        state.goToNextQuestion();
        QCOMPARE(state.currentIndex(), first + 1);
        QVERIFY(state.onLastQuestion());
        QCOMPARE(state.progressValue(), 0.5);
        QCOMPARE(state.progressLine(), QStringLiteral("Progression: 1/2 \u2022 Restantes: 1"));
        state.goToNextQuestion(); // no further: the finish control takes over
        QCOMPARE(state.currentIndex(), first + 1);
    }

    // The progress follows every edit of the shown answer, down as well as up: an answer emptied
    // again is no longer counted.
    void progressFollowsEachEdit()
    {
        Exam exam;
        Json data = payload("abc", 600);
        data["questions"] = Json::array(
            { Json { { "id", 1 }, { "type", "short_answer" } }, Json { { "id", 2 }, { "type", "short_answer" } } });
        data["savedAnswers"] = Json { { "2", "adresse IP" } };
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.currentQuestion().key, QStringLiteral("1"));
        QCOMPARE(state.answeredCount(), 1);
        QSignalSpy answers(&state, &ExamScreenState::answersChanged);
        for (const auto& [typed, answered] :
            { std::pair { "p", 2 }, { "passerelle", 2 }, { " \n ", 1 }, { "", 1 }, { "bail", 2 } }) {
            state.recordAnswerJson(Json(typed));
            QCOMPARE(state.answeredCount(), answered);
            QCOMPARE(
                state.answeredCount(), answeredQuestionsCountFor(state.attempt().questions, state.attempt().answers));
            QCOMPARE(state.progressLine(),
                QStringLiteral("Progression: %1/2 \u2022 Restantes: %2").arg(answered).arg(2 - answered));
        }
        QCOMPARE(answers.size(), 5);
    }

    // A question shown without an answer stores its default at once, as an answer of the
    // student's would be: unsynced, written to the draft and synced, counted when it counts.
    void defaultAnswerOnShowing_data()
    {
        QTest::addColumn<Json>("question");
        QTest::addColumn<Json>("saved"); // discarded: none
        QTest::addColumn<Json>("stored"); // discarded: nothing stored at the start
        QTest::addColumn<int>("answered");

        const Json none(Json::value_t::discarded);
        const Json coding { { "id", 1 }, { "type", "coding" }, { "options", { { "template", "int x;" } } } };
        const Json invalid { { "id", 1 }, { "type", "mcq" }, { "options", { "A" } } };
        QTest::newRow("starting code") << coding << none << Json("int x;") << 0;
        QTest::newRow("code kept") << coding << Json("int y;") << none << 1;
        QTest::newRow("invalid question") << invalid << none << Json("__korvane_invalid_question__") << 1;
        QTest::newRow("invalid question, blank answer")
            << invalid << Json(" ") << Json("__korvane_invalid_question__") << 1;
        QTest::newRow("invalid question, kept answer") << invalid << Json("A") << none << 1;
        QTest::newRow("short answer") << Json { { "id", 1 }, { "type", "short_answer" } } << none << none << 0;
    }

    void defaultAnswerOnShowing()
    {
        QFETCH(Json, question);
        QFETCH(Json, saved);
        QFETCH(Json, stored);
        QFETCH(int, answered);
        Exam exam;
        Json data = payload("abc", 600);
        data["questions"] = Json::array({ question });
        if (!saved.is_discarded())
            data["savedAnswers"] = Json { { "1", saved } };
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.answeredCount(), answered);
        QCOMPARE(state.progressLine(),
            QStringLiteral("Progression: %1/1 \u2022 Restantes: %2").arg(answered).arg(1 - answered));
        if (stored.is_discarded()) {
            QCOMPARE(
                state.attempt().answers.dump(), (saved.is_discarded() ? Json::object() : data["savedAnswers"]).dump());
            QVERIFY(!state.attempt().hasUnsyncedChanges);
            QTest::qWait(300);
            QVERIFY(requestsTo(exam.peer, "/api/exam/sync").empty());
            return;
        }
        QCOMPARE(state.attempt().answers.dump(), Json({ { "1", stored } }).dump());
        QVERIFY(state.attempt().hasUnsyncedChanges);
        QTRY_VERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
        QCOMPARE(exam.drafts().load(QStringLiteral("abc"))->answers.dump(), state.attempt().answers.dump());
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
        const Json sent = Json::parse(requestsTo(exam.peer, "/api/exam/sync").front().body).at("answers");
        QCOMPARE(sent.dump(), state.attempt().answers.dump());
    }

    // Moving on to a question without an answer stores its default before its view is built:
    // the progress line follows, the shown answer is never handed to the outgoing view.
    void defaultAnswerOnMovingOn()
    {
        Exam exam;
        Json data = payload("abc", 600);
        // The attempt's order of "abc" keeps this order.
        data["questions"] = Json::array(
            { Json { { "id", 1 }, { "type", "short_answer" } }, Json { { "id", 2 }, { "type", "essay" } } });
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.currentQuestion().key, QStringLiteral("1"));
        QVERIFY(!state.attempt().hasUnsyncedChanges);
        state.recordAnswerJson("adresse IP");
        QCOMPARE(state.answeredCount(), 1);
        QSignalSpy answers(&state, &ExamScreenState::answersChanged);
        QSignalSpy shownAnswer(&state, &ExamScreenState::currentAnswerChanged);
        QJSEngine engine;
        QJSEngine::setObjectOwnership(&state, QJSEngine::CppOwnership);
        engine.newQObject(&state);
        state.goToNextQuestion();
        QCOMPARE(state.currentIndex(), 1);
        QCOMPARE(state.attempt().answers.at("2"), Json("__korvane_invalid_question__"));
        QCOMPARE(state.currentAnswer().textOr(), QStringLiteral("__korvane_invalid_question__"));
        QVERIFY(state.attempt().hasUnsyncedChanges);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(shownAnswer.size(), 0);
        QCOMPARE(state.progressLine(), QStringLiteral("Progression: 2/2 \u2022 Restantes: 0"));
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
    }

    // A report names its question: one for a question that is not shown any more (a view's
    // deferred first report) is dropped instead of landing on the shown one.
    void answerReportsCarryTheirQuestion()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        const QString shown = state.currentQuestion().key;
        const QString other = shown == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
        state.recordAnswerFor(other, "B");
        QCOMPARE(state.attempt().answers, Json::object());
        QVERIFY(!state.attempt().hasUnsyncedChanges);
        state.recordAnswerFor(shown, "A");
        QCOMPARE(state.attempt().answers.dump(), QStringLiteral(R"({"%1":"A"})").arg(shown).toStdString());
    }
};

QTEST_GUILESS_MAIN(ExamAnswersTest)
#include "exam_answers_test.moc"
