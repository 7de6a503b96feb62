/*
 * Checks how the JSON of an exam attempt becomes typed values: question keys, time left, saved
 * answers, submission id, title and sync times. The tables hold payloads as JSON text; the
 * matching slots parse it, call one reading function and compare. Payload fields of the wrong kind
 * must lead to a fallback value, not to a failure. Times are counted in microseconds, while the
 * time left is in seconds.
 */
#include "services/api/exam_payload.h"
#include "utils/answers_map.h"
#include "utils/exam_questions.h"

#include <QtTest>

#include <limits>
#include <optional>

// Test columns are typed through Qt's meta-type system; this declares the optional timestamp used
// as a column by the two time tables.
Q_DECLARE_METATYPE(std::optional<qint64>)

using korvane::Json;

namespace {

// The second count 1765789445 times 1000000, so adding 60500000 moves it 60.5 seconds later.
constexpr qint64 base = 1765789445000000; // 2025-12-15T09:04:05Z

// The serialised text shows the order of keys and the spelling of numbers, so a comparison on it
// also catches answers that were merely reordered.
QString dumped(const Json& json)
{
    return QString::fromStdString(json.dump());
}

} // namespace

class ExamPayloadTest : public QObject {
    Q_OBJECT

private slots:
    void questionId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");

        QTest::newRow("null") << "null"
                              << "";
        // The column is JSON text, hence the inner quotes. Spaces inside an id belong to the key:
        // trimming them would detach the question from answers stored under the untrimmed id.
        QTest::newRow("text as it is") << R"(" q-7 ")"
                                       << " q-7 ";
        QTest::newRow("whole number") << "12"
                                      << "12";
        QTest::newRow("fraction") << "1.5"
                                  << "1.5";
        QTest::newRow("boolean") << "true"
                                 << "true";
    }

    void questionId()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        QCOMPARE(korvane::normalizeQuestionId(Json::parse(id.toStdString())), key);
    }

    void remainingSeconds_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<qint64>("seconds");

        // A zero that is present counts as a real value: time is up, and the 45 minutes of the
        // exam must not bring back 2700 seconds.
        QTest::newRow("zero") << R"({"remainingSeconds":0,"exam":{"durationMinutes":45}})" << qint64(0);
        QTest::newRow("negative kept") << R"({"remainingSeconds":-5})" << qint64(-5);
        QTest::newRow("text") << R"({"remainingSeconds":" 120 "})" << qint64(120);
        QTest::newRow("fraction truncated") << R"({"remainingSeconds":90.9})" << qint64(90);
        QTest::newRow("negative fraction toward zero") << R"({"remainingSeconds":-90.9})" << qint64(-90);
        // Text that is no number falls through to the exam's length, 45 * 60 = 2700.
        QTest::newRow("text not a number")
            << R"({"remainingSeconds":"soon","exam":{"durationMinutes":45}})" << qint64(2700);
        // Text must be a whole number, so "90.5" is refused and 2 * 60 = 120 is used, although the
        // JSON number 90.9 above is accepted and cut to 90.
        QTest::newRow("text fraction is not whole")
            << R"({"remainingSeconds":"90.5","exam":{"duration":2}})" << qint64(120);
        QTest::newRow("null") << R"({"remainingSeconds":null,"exam":{"duration":2}})" << qint64(120);
        // A boolean is not read as 1. With no exam to fall back on, the default of 1800 seconds,
        // half an hour, applies.
        QTest::newRow("boolean") << R"({"remainingSeconds":true})" << qint64(1800);
        QTest::newRow("durationMinutes") << R"({"exam":{"durationMinutes":45}})" << qint64(2700);
        // When both names are present duration wins, 10 * 60 = 600; a null duration counts as
        // absent and lets durationMinutes through.
        QTest::newRow("duration first") << R"({"exam":{"duration":10,"durationMinutes":45}})" << qint64(600);
        QTest::newRow("null duration yields") << R"({"exam":{"duration":null,"durationMinutes":45}})" << qint64(2700);
        // A length below zero is raised to 0, unlike a negative remainingSeconds, which is kept as
        // sent.
        QTest::newRow("negative duration") << R"({"exam":{"duration":-10}})" << qint64(0);
        // The fraction goes before the multiplication: 45 * 60 = 2700, not 45.9 * 60 = 2754.
        QTest::newRow("fraction duration truncated") << R"({"exam":{"duration":45.9}})" << qint64(2700);
        QTest::newRow("text duration") << R"({"exam":{"duration":"45"}})" << qint64(2700);
        QTest::newRow("text fraction duration defaults") << R"({"exam":{"duration":"45.5"}})" << qint64(1800);
        QTest::newRow("unreadable duration defaults") << R"({"exam":{"duration":[45]}})" << qint64(1800);
        QTest::newRow("empty exam") << R"({"exam":{}})" << qint64(1800);
        QTest::newRow("exam not an object") << R"({"exam":45})" << qint64(1800);
        QTest::newRow("nothing") << "{}" << qint64(1800);
        QTest::newRow("payload not an object") << "[]" << qint64(1800);
        // 1e300 minutes fit no qint64, and converting such a double directly is undefined in C++,
        // so the result has to stop at the largest value.
        QTest::newRow("huge duration saturates")
            << R"({"exam":{"duration":1e300}})" << std::numeric_limits<qint64>::max();
    }

    void remainingSeconds()
    {
        QFETCH(QString, payload);
        QFETCH(qint64, seconds);
        QCOMPARE(korvane::deriveRemainingSeconds(Json::parse(payload.toStdString())), seconds);
    }

    void savedAnswers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("answers");

        // The keys are neither in numeric nor in alphabetical order, so any sorting on the way
        // would show.
        QTest::newRow("order and values kept") << R"({"12":"B","3":{"chat":"cat"},"1":0})"
                                               << R"({"12":"B","3":{"chat":"cat"},"1":0})";
        QTest::newRow("list") << R"(["B"])"
                              << "{}";
        QTest::newRow("null") << "null"
                              << "{}";
        // Building a Json from the text makes a JSON string, and dumped adds its quotes and
        // escapes. The value is thus a string that looks like an object; it is not parsed a second
        // time.
        QTest::newRow("text holding an object") << dumped(Json(R"({"12":"B"})")) << "{}";
    }

    void savedAnswers()
    {
        QFETCH(QString, value);
        QFETCH(QString, answers);
        QCOMPARE(dumped(korvane::normalizeSavedAnswers(Json::parse(value.toStdString()))), answers);
    }

    void readPayload_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("submissionId");
        QTest::addColumn<int>("questionCount");
        QTest::addColumn<QString>("title");
        // The rows expect a payload to be usable when it has a non-empty submission id and at
        // least one question; a missing title does not matter.
        QTest::addColumn<bool>("usable");

        QTest::newRow("complete") << R"({"submissionId":"s-1","questions":[{"id":1}],"exam":{"title":"Algèbre"}})"
                                  << "s-1" << 1 << "Algèbre" << true;
        QTest::newRow("numeric id") << R"({"submissionId":42,"questions":[{"id":1}]})"
                                    << "42" << 1 << "Examen" << true;
        QTest::newRow("no id") << R"({"questions":[{"id":1}]})"
                               << "" << 1 << "Examen" << false;
        QTest::newRow("null id") << R"({"submissionId":null,"questions":[{"id":1}]})"
                                 << "" << 1 << "Examen" << false;
        QTest::newRow("no questions") << R"({"submissionId":"s-1","questions":[]})"
                                      << "s-1" << 0 << "Examen" << false;
        QTest::newRow("questions not a list") << R"({"submissionId":"s-1","questions":{"id":1}})"
                                              << "s-1" << 0 << "Examen" << false;
        // A number is accepted as submission id, 42 giving "42", but not as title, where 7 gives
        // the default "Examen". The empty object still counts as a question.
        QTest::newRow("title not text") << R"({"submissionId":"s-1","questions":[{}],"exam":{"title":7}})"
                                        << "s-1" << 1 << "Examen" << true;
        QTest::newRow("not an object") << "[1,2]"
                                       << "" << 0 << "Examen" << false;
    }

    void readPayload()
    {
        QFETCH(QString, payload);
        QFETCH(QString, submissionId);
        QFETCH(int, questionCount);
        QFETCH(QString, title);
        QFETCH(bool, usable);

        const korvane::ExamPayload read = korvane::readExamPayload(Json::parse(payload.toStdString()));
        QCOMPARE(read.submissionId, submissionId);
        // The list's size has a wider type than int, and QCOMPARE wants both sides of the same
        // type.
        QCOMPARE(int(read.questions.size()), questionCount);
        QCOMPARE(read.title, title);
        QCOMPARE(read.usable(), usable);
    }

    // Builds the expected list independently, by shuffling the raw entries with the same
    // submission id and then reading them one by one, and compares it with what readExamPayload
    // returns.
    void readPayloadReordersForTheAttempt()
    {
        const Json payload = Json::parse(R"({
            "submissionId": "sub-2024-0001",
            "questions": [{"id":1},{"id":2},{"id":3},{"id":4},{"id":5}],
            "savedAnswers": {"4": "B", "2": "A"},
            "remainingSeconds": "600",
            "exam": {"title": "Réseaux"}
        })");
        const Json& serverOrder = payload.at("questions");

        const korvane::ExamPayload read = korvane::readExamPayload(payload);

        // A copy, because the reordering works in place and the payload must stay as it was.
        Json expected = serverOrder;
        korvane::applyDeterministicQuestionOrder(expected, QStringLiteral("sub-2024-0001"));
        QList<korvane::ExamQuestion> expectedQuestions;
        for (const Json& entry : expected)
            expectedQuestions.append(korvane::readExamQuestion(entry));
        QCOMPARE(read.questions, expectedQuestions);
        QStringList keys;
        for (const korvane::ExamQuestion& question : read.questions)
            keys.append(question.key());
        // Without this check the comparison above would also pass if neither side had moved a
        // question.
        QVERIFY(keys != (QStringList { "1", "2", "3", "4", "5" }));
        QCOMPARE(dumped(read.answers), QStringLiteral(R"({"4":"B","2":"A"})"));
        QCOMPARE(read.remainingSeconds, qint64(600));
        QCOMPARE(read.title, QStringLiteral("Réseaux"));
    }

    // The server's times are read only from ISO 8601 text; anything else is no time at all.
    void readPayloadTimes_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<std::optional<qint64>>("lastSyncedAt");
        QTest::addColumn<std::optional<qint64>>("serverTime");

        // std::nullopt has a type of its own, while a row value must have the column's type, so
        // the empty optional is spelled out.
        const std::optional<qint64> none;
        QTest::newRow("both") << R"({"lastSyncedAt":"2025-12-15T09:04:05Z","serverTime":"2025-12-15T09:05:05.5Z"})"
                              << std::optional<qint64>(base) << std::optional<qint64>(base + 60500000);
        // 10:04:05 at +01:00 is 09:04:05Z, the base instant; ignoring the offset would land an
        // hour late.
        QTest::newRow("offset") << R"({"serverTime":"2025-12-15T10:04:05+01:00"})" << none
                                << std::optional<qint64>(base);
        QTest::newRow("absent") << "{}" << none << none;
        QTest::newRow("null") << R"({"lastSyncedAt":null,"serverTime":null})" << none << none;
        // Both numbers denote the base instant, in seconds and in milliseconds, and are refused
        // all the same: a bare number does not tell its unit.
        QTest::newRow("number") << R"({"lastSyncedAt":1765789445,"serverTime":1765789445000})" << none << none;
        QTest::newRow("not a time") << R"({"lastSyncedAt":"hier","serverTime":""})" << none << none;
    }

    void readPayloadTimes()
    {
        QFETCH(QString, payload);
        QFETCH(std::optional<qint64>, lastSyncedAt);
        QFETCH(std::optional<qint64>, serverTime);
        const korvane::ExamPayload read = korvane::readExamPayload(Json::parse(payload.toStdString()));
        QCOMPARE(read.lastSyncedAt, lastSyncedAt);
        QCOMPARE(read.serverTime, serverTime);
    }

    // The server's lastSyncedAt on this machine's clock: shifted by how far the server's clock
    // read from ours when the payload arrived, then moved the margin earlier.
    void lastSyncedOnLocalClock_data()
    {
        QTest::addColumn<std::optional<qint64>>("lastSyncedAt");
        QTest::addColumn<std::optional<qint64>>("serverTime");
        QTest::addColumn<qint64>("receivedAt");
        QTest::addColumn<std::optional<qint64>>("local");

        constexpr qint64 second = 1000000;
        constexpr qint64 hour = 3600 * second;
        // Must equal the 2000000 that lastSyncedOnLocalClock() passes, or the expected values no
        // longer match.
        constexpr qint64 margin = 2 * second;
        const std::optional<qint64> none;
        const auto at = [](qint64 micros) { return std::optional<qint64>(micros); };

        QTest::newRow("never synced") << none << at(base) << base << none;
        QTest::newRow("clocks agree") << at(base - 10 * second) << at(base) << base << at(base - 10 * second - margin);
        // Server time minus arrival time is one hour. Taking it off base + 1 h - 10 s leaves base
        // - 10 s, and the margin makes it base - 12 s.
        QTest::newRow("server an hour ahead")
            << at(base + hour - 10 * second) << at(base + hour) << base << at(base - 10 * second - margin);
        QTest::newRow("server an hour behind")
            << at(base - hour - 10 * second) << at(base - hour) << base << at(base - 10 * second - margin);
        // The server reads 17 s when the local clock reads 3 s, a shift of 14 s. So 7 - 14 = -7 s,
        // and -9 s after the margin; the delay in arrival counts as part of the shift.
        QTest::newRow("server a little ahead, payload slow to arrive")
            << at(base + 7 * second) << at(base + 17 * second) << base + 3 * second << at(base - 7 * second - margin);
        // With no server time the shift is zero, so the arrival an hour later leaves the result
        // unchanged.
        QTest::newRow("no server time: clocks taken to agree")
            << at(base - 10 * second) << none << base + hour << at(base - 10 * second - margin);
    }

    void lastSyncedOnLocalClock()
    {
        QFETCH(std::optional<qint64>, lastSyncedAt);
        QFETCH(std::optional<qint64>, serverTime);
        QFETCH(qint64, receivedAt);
        QFETCH(std::optional<qint64>, local);
        korvane::ExamPayload payload;
        payload.lastSyncedAt = lastSyncedAt;
        payload.serverTime = serverTime;
        QCOMPARE(korvane::lastSyncedOnLocalClock(payload, receivedAt, 2000000), local);
    }
};

QTEST_APPLESS_MAIN(ExamPayloadTest)
#include "exam_payload_test.moc"
