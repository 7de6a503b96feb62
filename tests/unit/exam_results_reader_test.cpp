// How a results payload reads: pending state, score, exam, corrections and every field of a
// correction with its fallback, for fields of the expected kinds and of others.
#include "services/api/exam_results.h"

#include <QtTest>

using namespace korvane;

// Lets a whole ExamResults be a column value, so a row can state the expected result as one
// object.
Q_DECLARE_METATYPE(korvane::ExamResults)

namespace {

// The quotes keep apart an absent text, shown as none, and an empty one, shown as a pair of
// quotes.
QString orNone(const std::optional<QString>& text)
{
    return text ? QLatin1Char('"') + *text + QLatin1Char('"') : QStringLiteral("none");
}

// One line per field, so that a failed comparison names the field that differs.
QStringList describe(const ExamResults& results)
{
    // Seventeen significant digits are enough to tell any two different doubles apart, so two
    // scores cannot look equal here and still differ.
    QStringList lines { QStringLiteral("pending status: ") + orNone(results.pendingStatus),
        QStringLiteral("pending message: ") + results.pendingMessage,
        QStringLiteral("score: ") + QString::number(results.score, 'g', 17),
        QStringLiteral("title: ") + orNone(results.examTitle),
        QStringLiteral("minutes: ") + QString::number(results.durationMinutes),
        QStringLiteral("entries: ") + QString::number(results.correctionEntries) };
    // Cards are counted apart from entries: a list such as [{}, 1] has two entries but gives one
    // card.
    for (std::size_t i = 0; i < results.corrections.size(); ++i) {
        const Correction& c = results.corrections[i];
        // The index in the prefix tells which card differs when there are several.
        const QString card = QStringLiteral("card %1 ").arg(i);
        lines << card + QStringLiteral("flags: correct %1, partial %2").arg(c.isCorrect).arg(c.isPartial)
              << card + QStringLiteral("type: ") + c.questionType
              << card + QStringLiteral("question: ") + c.questionText
              << card + QStringLiteral("points: ") + c.pointsEarned + QLatin1Char('/') + c.maxPoints
              << card + QStringLiteral("answer: ") + c.userAnswer
              << card + QStringLiteral("expected: ") + c.correctAnswer
              << card + QStringLiteral("initial code: ") + orNone(c.initialCode)
              << card + QStringLiteral("feedback: ") + c.feedback;
    }
    return lines;
}

// Results holding one correction object.
ExamResults oneCard(Correction correction)
{
    // The entry count is a field of its own and does not follow from the list, so it is set by
    // hand. Designated initialisers must keep the order in which the fields are declared, here and
    // in the rows below.
    return ExamResults { .correctionEntries = 1, .corrections = { std::move(correction) } };
}

// A payload holding one correction object, written as JSON text.
QByteArray inList(const QByteArray& correction)
{
    // The fragment is pasted in as it is, without escaping, so it must be the complete text of one
    // JSON value.
    return QByteArrayLiteral(R"({"corrections": [)") + correction + QByteArrayLiteral("]}");
}

} // namespace

class ExamResultsReaderTest : public QObject {
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("payload");
        // Fields left out of the expected object keep their defaults, so a row names just what the
        // payload should change. ExamResults {} means that nothing usable was found.
        QTest::addColumn<ExamResults>("expected");

        // The pending states; any other status, or one that is no text, means the results are there.
        QTest::newRow("pending with its message")
            << QByteArray(R"({"status": "pending_correction", "message": "Bientot corrige."})")
            << ExamResults { .pendingStatus = QStringLiteral("pending_correction"),
                   .pendingMessage = QStringLiteral("Bientot corrige.") };
        QTest::newRow("pending, no message") << QByteArray(R"({"status": "pending_release"})")
                                             << ExamResults { .pendingStatus = QStringLiteral("pending_release") };
        // The status alone makes the result pending; the number 3 is not turned into a message.
        QTest::newRow("pending, message of another kind")
            << QByteArray(R"({"status": "correction_failed", "message": 3})")
            << ExamResults { .pendingStatus = QStringLiteral("correction_failed") };
        // A status outside the pending ones leaves pendingStatus empty, yet the message is still
        // read. Callers have to look at the status, not at the message, to tell whether results
        // are pending.
        QTest::newRow("graded") << QByteArray(R"({"status": "graded", "message": "ok"})")
                                << ExamResults { .pendingMessage = QStringLiteral("ok") };
        // A known status inside a list is not unwrapped, so the results count as available.
        QTest::newRow("status of another kind") << QByteArray(R"({"status": ["pending_release"]})") << ExamResults {};

        // The score.
        QTest::newRow("score") << QByteArray(R"({"submission": {"aiScore": 89.6}})") << ExamResults { .score = 89.6 };
        // 80 is parsed as a JSON integer and must still arrive as a floating-point score.
        QTest::newRow("whole score") << QByteArray(R"({"submission": {"aiScore": 80}})") << ExamResults { .score = 80 };
        // Spaces around a number written as text are ignored, and " 72.5 " gives 72.5; text that
        // is no number gives the same result as no score.
        QTest::newRow("score as text") << QByteArray(R"({"submission": {"aiScore": " 72.5 "}})")
                                       << ExamResults { .score = 72.5 };
        QTest::newRow("score as text that is no number")
            << QByteArray(R"({"submission": {"aiScore": "beaucoup"}})") << ExamResults {};
        QTest::newRow("no score") << QByteArray(R"({"submission": {}})") << ExamResults {};
        QTest::newRow("submission of another kind") << QByteArray(R"({"submission": [88]})") << ExamResults {};

        // The exam and the count of entries.
        QTest::newRow("title untrimmed, every entry counted, objects kept")
            << QByteArray(R"({"exam": {"title": " Algo ", "durationMinutes": 45}, "corrections": [{}, 1]})")
            << ExamResults { .examTitle = QStringLiteral(" Algo "),
                   .durationMinutes = 45,
                   .correctionEntries = 2,
                   .corrections = { Correction {} } };
        // Blank is not absent: the spaces are kept as the title, and choosing a substitute is left
        // to whoever shows it.
        QTest::newRow("blank title") << QByteArray(R"({"exam": {"title": "   ", "durationMinutes": 120}})")
                                     << ExamResults { .examTitle = QStringLiteral("   "), .durationMinutes = 120 };
        // Unlike the pending message, a title that is a number is kept as text, 42 giving "42",
        // while null gives no title.
        QTest::newRow("number title, no length")
            << QByteArray(R"({"exam": {"title": 42}})") << ExamResults { .examTitle = QStringLiteral("42") };
        QTest::newRow("null title") << QByteArray(R"({"exam": {"title": null}})") << ExamResults {};
        QTest::newRow("exam and corrections of other kinds")
            << QByteArray(R"({"exam": "Algo", "corrections": "x"})") << ExamResults {};
        // The fraction is dropped rather than rounded, so 90.7 gives 90 and not 91.
        QTest::newRow("fractional minutes are cut")
            << QByteArray(R"({"exam": {"durationMinutes": 90.7}})") << ExamResults { .durationMinutes = 90 };
        QTest::newRow("minutes as text") << QByteArray(R"({"exam": {"durationMinutes": "65"}})")
                                         << ExamResults { .durationMinutes = 65 };
        // A negative length is treated like a missing one and leaves the default.
        QTest::newRow("negative minutes") << QByteArray(R"({"exam": {"durationMinutes": -5}})") << ExamResults {};
        // The object inside the list is not searched: the payload itself must be an object, or
        // nothing is read from it.
        QTest::newRow("no object at all") << QByteArray(R"([{"status": "pending_release"}])") << ExamResults {};

        // Corrections that are no objects get no card, but count as entries.
        QTest::newRow("corrections that are no objects")
            << QByteArray(R"({"corrections": [5, "x = 1", null, [{"isCorrect": true}]]})")
            << ExamResults { .correctionEntries = 4 };

        // The fields of a correction.
        QTest::newRow("empty correction") << inList("{}") << oneCard({});
        // The neighbouring literals join into one JSON text, so each piece carries its own comma
        // and space. isCorrect is sent as false and is not listed on the expected side, being the
        // default. Points become text, 7.5 giving "7.5" and 10 giving "10".
        QTest::newRow("answered") << inList(
            R"({"isCorrect": false, "isPartial": true, "pointsEarned": 7.5, "maxPoints": 10, )"
            R"("questionType": "short_answer", "questionText": "Definir <b>HTTP</b>", )"
            R"("userAnswer": "Un protocole", "correctAnswer": "Un protocole de transfert", )"
            R"("feedback": "Presque."})")
                                  << oneCard({ .isPartial = true,
                                         .questionType = QStringLiteral("short_answer"),
                                         .questionText = QStringLiteral("Definir <b>HTTP</b>"),
                                         .pointsEarned = QStringLiteral("7.5"),
                                         .maxPoints = QStringLiteral("10"),
                                         .userAnswer = QStringLiteral("Un protocole"),
                                         .correctAnswer = QStringLiteral("Un protocole de transfert"),
                                         .feedback = QStringLiteral("Presque.") });
        // The reader passes on both flags even when they contradict each other; it does not decide
        // which one wins.
        QTest::newRow("both flags kept") << inList(R"({"isCorrect": true, "isPartial": true, "pointsEarned": 10})")
                                         << oneCard({ .isCorrect = true,
                                                .isPartial = true,
                                                .pointsEarned = QStringLiteral("10") });
        // Neither the text "true" nor the number 1 sets a flag; a real JSON boolean is required.
        QTest::newRow("flags that are not booleans")
            << inList(R"({"isCorrect": "true", "isPartial": 1})") << oneCard({});
        // Answers are handed over character for character, with no trimming and no special
        // treatment of the marker text, so whoever displays them has to recognise it.
        QTest::newRow("answers as written, marker and blanks included")
            << inList(R"({"userAnswer": "  __korvane_invalid_question__\n", "correctAnswer": "   "})")
            << oneCard({ .userAnswer = QStringLiteral("  __korvane_invalid_question__\n"),
                   .correctAnswer = QStringLiteral("   ") });
        // The kinds are handled field by field: a number as question text is dropped, whereas a
        // list as correct answer is kept as its JSON text. Null leaves the default in the three
        // fields that have it.
        QTest::newRow("texts that are not strings") << inList(
            R"({"questionText": 5, "feedback": null, "questionType": null, "userAnswer": null, )"
            R"("correctAnswer": [1]})") << oneCard({ .correctAnswer = QStringLiteral("[1]") });
        // The object comes out as compact JSON, without the spaces of the input and with 2 still a
        // number, so its text can be parsed again.
        QTest::newRow("number as answer, matching answer as an object")
            << inList(R"({"questionType": "matching", "userAnswer": 42, "correctAnswer": {"A": "1", "B": 2}})")
            << oneCard({ .questionType = QStringLiteral("matching"),
                   .userAnswer = QStringLiteral("42"),
                   .correctAnswer = QStringLiteral(R"({"A":"1","B":2})") });
        // Points given as text are trimmed but not rewritten: " 7.50 " keeps its final zero. A
        // boolean is no amount and leaves the default.
        QTest::newRow("points as text, points of no use") << inList(R"({"pointsEarned": " 7.50 ", "maxPoints": true})")
                                                          << oneCard({ .pointsEarned = QStringLiteral("7.50") });
        // Empty points text counts as no points given, the same as null. An object as type is kept
        // as compact JSON instead of being dropped.
        QTest::newRow("blank points text, object as type")
            << inList(
                   R"({"pointsEarned": "", "maxPoints": null, "questionType": {"kind": "coding"}, "userAnswer": "a"})")
            << oneCard({ .questionType = QStringLiteral(R"({"kind":"coding"})"), .userAnswer = QStringLiteral("a") });
        // Numbers keep their JSON spelling: 4.0 stays "4.0" and is not shortened to "4", while the
        // whole number 10 above has no decimals to show.
        QTest::newRow("number type, fractional points")
            << inList(R"({"questionType": 3, "pointsEarned": 2.25, "maxPoints": 4.0})")
            << oneCard({ .questionType = QStringLiteral("3"),
                   .pointsEarned = QStringLiteral("2.25"),
                   .maxPoints = QStringLiteral("4.0") });

        // The starting code: the first of 17 places holding text that is not blank, as it is.
        const auto code = [](const char* name, const QByteArray& correction, std::optional<QString> found) {
            // The row compares the complete result, so a case also fails if searching for the code
            // disturbs another field. An empty optional means that no place held usable text.
            QTest::newRow(name) << inList(correction) << oneCard({ .initialCode = std::move(found) });
        };
        // A text of nothing but white space does not end the search, which goes on down to the
        // options inside the question.
        code("code: blank first, then in the question's options",
            R"({"initialCode": " \n ", "question": {"options": {"code": "x = 1"}}})", QStringLiteral("x = 1"));
        // Trimming serves just to decide whether a text is blank; the code keeps its indentation
        // and line break.
        code("code: returned untrimmed", R"({"starterCode": "  y = 2\n"})", QStringLiteral("  y = 2\n"));
        // The place outranks the name: "code" on the correction beats "initialCode" on the
        // question.
        code("code: correction before question", R"({"question": {"initialCode": "q"}, "code": "c"})",
            QStringLiteral("c"));
        code("code: question before questionOptions",
            R"({"questionOptions": {"code": "qo"}, "question": {"originalCode": "q"}})", QStringLiteral("q"));
        // Again the container decides: questionOptions is searched before options, whichever field
        // name each of them uses.
        code("code: questionOptions before options",
            R"({"options": {"code": "o"}, "questionOptions": {"starterCode": "qo"}})", QStringLiteral("qo"));
        code("code: options before the question's options",
            R"({"question": {"options": {"code": "qq"}}, "options": {"starterCode": "o"}})", QStringLiteral("o"));
        // The empty starterCode is passed over and the template, a later place, supplies the text.
        code("code: template last", R"({"question": {"options": {"template": "t", "starterCode": ""}}})",
            QStringLiteral("t"));
        // A template directly in the correction's options is not among the places searched, so
        // this gives no code although the text is there.
        code("code: template only in the question's options", R"({"options": {"template": "t"}})", std::nullopt);
        // A number is skipped here rather than turned into "5", unlike an answer or a question
        // type, and the search moves on to the next name.
        code("code: not a string skipped", R"({"initialCode": 5, "starterCode": "s"})", QStringLiteral("s"));
        // The list contains the word "code" as an item, not as a key, and 3 has no fields. Both
        // containers must be passed over without an error.
        code("code: options as a list, question options of another kind",
            R"({"options": ["code"], "question": {"options": 3}})", std::nullopt);
        // After the C++ escapes are resolved, question holds a JSON string that itself looks like
        // an object. It is not parsed again, so the code inside stays unseen.
        QTest::newRow("code: question as JSON text is no object")
            << inList("{\"question\": \"{\\\"initialCode\\\": \\\"x\\\"}\"}") << oneCard({});
        // Read whatever the type; only a debugging card shows it.
        QTest::newRow("code read for any type")
            << inList(R"({"questionType": "coding", "initialCode": "x = 1", "userAnswer": "x = 2"})")
            << oneCard({ .questionType = QStringLiteral("coding"),
                   .userAnswer = QStringLiteral("x = 2"),
                   .initialCode = QStringLiteral("x = 1") });
    }

    void read()
    {
        QFETCH(QByteArray, payload);
        QFETCH(ExamResults, expected);
        // Parsing throws on malformed text, so a typing mistake in a row ends in an error and
        // cannot pass for a fallback of the reader.
        const ExamResults results = readExamResults(Json::parse(payload.toStdString()));
        // Comparing the lines first makes a failure report show the differing one; the equality
        // check after it can only say false, but covers the objects as a whole.
        QCOMPARE(describe(results), describe(expected));
        QVERIFY(results == expected);
    }
};

// Runs the tests with a QCoreApplication and no graphical interface, so no display is needed.
QTEST_GUILESS_MAIN(ExamResultsReaderTest)
#include "exam_results_reader_test.moc"
