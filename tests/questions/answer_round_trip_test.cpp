// A typed answer on its whole road: typed on the keyboard into the real view, kept in a draft in
// a real SQLite file, shown again from that draft, sent to the development server over HTTP and
// read back from it when the attempt resumes. It arrives everywhere as typed, and showing it
// again reports nothing, so nothing sends a changed copy behind the student's back.
#include "answer_view_harness.h"
#include "naughty_answers.h"
#include "platform/sqlite_preferences.h"
#include "questions/views/question_support.h"
#include "services/exam/local_exam_draft.h"
#include "support/api_fixture.h"
#include "support/test_main.h"
#include "support/wait_for.h"
#include "tests/server_process.h"

#include <QQuickTextDocument>
#include <QTemporaryDir>

using korvane::Json;
using korvane::QuestionSupport;
using korvane::test::AnswerViewHarness;

namespace {

const char* const kShortAnswer = R"json({"type":"short_answer"})json";
const char* const kCoding = R"json({"type":"coding","options":{"template":"# code"}})json";

QString typedIn(QQuickItem* field)
{
    return QuestionSupport::typedText(field->property("textDocument").value<QQuickTextDocument*>());
}

} // namespace

class AnswerRoundTripTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    std::unique_ptr<korvane::test::ServerProcess> _server;
    std::unique_ptr<korvane::test::ApiFixture> _client;
    QString _submissionId;
    QString _name;

    korvane::ExamPayload startAttempt() const
    {
        return korvane::test::waitFor(
            _client->api->startExam(Json("algo-bases"), _name, QStringLiteral("eleve@korvane.test"), Json::object()));
    }

    // A fresh view of `question` built from `stored` (a JSON value): what it reports once
    // shown, and what its field holds.
    static std::pair<QStringList, QString> shownAgain(
        const QString& question, const QString& fieldName, const Json& stored)
    {
        AnswerViewHarness owner;
        if (!owner.open(Json::parse(question.toStdString()), QString::fromStdString(stored.dump())))
            return { { QStringLiteral("<no view>") }, {} };
        owner.settle();
        return { owner.reports(), typedIn(owner.item(fieldName)) };
    }

private slots:
    void initTestCase()
    {
        _server = std::make_unique<korvane::test::ServerProcess>(
            _dir.filePath(QStringLiteral("server")), _dir.filePath(QStringLiteral("server.log")));
        QVERIFY2(_server->start(), qPrintable(_server->error()));
        _client = std::make_unique<korvane::test::ApiFixture>(
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server->port())));
        korvane::test::waitFor(_client->api->login("eleve@korvane.test", "korvane-demo"));
        const auto user = _client->api->getUser();
        QVERIFY(user.has_value());
        _name = user->name.value_or(QString());
        _submissionId = startAttempt().submissionId;
        QVERIFY(!_submissionId.isEmpty());
    }

    void cleanupTestCase()
    {
        _client.reset();
        if (_server)
            QCOMPARE(_server->stop(), 0);
    }

    void typedAnswerArrivesAsTyped_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        for (const korvane::test::NaughtyAnswer& answer : korvane::test::naughtyAnswers()) {
            QTest::addRow("short answer, %s", answer.name)
                << QString::fromLatin1(kShortAnswer) << QStringLiteral("answerField") << answer.typed << answer.stored;
            QTest::addRow("code, %s", answer.name)
                << QString::fromLatin1(kCoding) << QStringLiteral("codeField") << answer.typed << answer.stored;
        }
    }

    void typedAnswerArrivesAsTyped()
    {
        QFETCH(QString, question);
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const Json expected = Json(stored.toStdString());

        // Typed: the view reports the text as typed.
        Json answers = Json::object();
        {
            AnswerViewHarness owner;
            QVERIFY2(owner.open(Json::parse(question.toStdString()), QStringLiteral("\"\"")),
                qPrintable(owner.view.warnings()));
            owner.settle();
            owner.view.window->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(owner.view.window));
            owner.click(owner.item(fieldName));
            QVERIFY(owner.item(fieldName)->hasActiveFocus());
            korvane::test::typeOnKeyboard(owner.view.window, typed);
            QVERIFY(!owner.reports().isEmpty());
            answers["q1"] = Json::parse(owner.reports().constLast().toStdString());
        }
        QCOMPARE(answers["q1"], expected);

        // The draft, written to the file and read back by another store on the same file.
        const QString file = _dir.filePath(QStringLiteral("preferences.sqlite"));
        {
            korvane::SqlitePreferences preferences(file);
            QVERIFY(preferences.isDurable());
            korvane::LocalExamDraftStore(preferences).save(_submissionId, answers, true);
        }
        std::optional<korvane::LocalExamDraft> draft;
        {
            korvane::SqlitePreferences preferences(file);
            draft = korvane::LocalExamDraftStore(preferences).load(_submissionId);
        }
        QVERIFY(draft.has_value());
        QCOMPARE(QString::fromStdString(draft->answers.dump()), QString::fromStdString(answers.dump()));

        // Resumed from the draft: shown as typed, nothing reported.
        const auto [fromDraft, shownFromDraft] = shownAgain(question, fieldName, draft->answers["q1"]);
        QCOMPARE(fromDraft, QStringList {});
        QCOMPARE(shownFromDraft, stored);

        // The server: the body of the sync, and the saved answers it gives back on resuming.
        QVERIFY(korvane::test::waitFor(_client->api->syncProgress(_submissionId, answers)));
        const korvane::ExamPayload resumed = startAttempt();
        QCOMPARE(resumed.submissionId, _submissionId);
        QCOMPARE(QString::fromStdString(resumed.answers.dump()), QString::fromStdString(answers.dump()));
        const auto [fromServer, shownFromServer] = shownAgain(question, fieldName, resumed.answers["q1"]);
        QCOMPARE(fromServer, QStringList {});
        QCOMPARE(shownFromServer, stored);
    }
};

KORVANE_TEST_MAIN(AnswerRoundTripTest)
#include "answer_round_trip_test.moc"
