/*
 * Checks the rules for an attempt's list of questions: the seed made from the submission id, the
 * order drawn from it, how an entry is read, which answers count, and where the attempt resumes.
 * Seeds and orders are pinned to literal values, while fairness is checked by counting orders over
 * many ids. Questions are read into ExamQuestion objects first, and the answer rules then work on
 * those together with the JSON map of answers.
 */
#include "questions/exam_question.h"
#include "utils/exam_questions.h"

#include <QtTest>

#include <map>

using korvane::Json;

namespace {

QString dumped(const Json& json)
{
    return QString::fromStdString(json.dump());
}

// Questions 1..count, by id, in the server's order.
Json numberedQuestions(int count)
{
    // Starting from an explicit list makes a count of 0 give [] rather than null.
    Json questions = Json::array();
    // The inner braces are pairs that begin with text, which the JSON library turns into an object
    // rather than a list of lists.
    for (int id = 1; id <= count; ++id)
        questions.push_back({ { "id", id }, { "type", "mcq" } });
    return questions;
}

// Meant for lists made by numberedQuestions: at() and get<int>() throw if an id is missing or is
// not a number.
QList<int> idsOf(const Json& questions)
{
    QList<int> ids;
    for (const Json& question : questions)
        ids.append(question.at("id").get<int>());
    return ids;
}

// Reads the entries in the given order without shuffling, so the resume indexes in the tables can
// be counted off directly from the JSON.
QList<korvane::ExamQuestion> readQuestions(const Json& list)
{
    QList<korvane::ExamQuestion> questions;
    for (const Json& entry : list)
        questions.append(korvane::readExamQuestion(entry));
    return questions;
}

} // namespace

class ExamQuestionsTest : public QObject {
    Q_OBJECT

private slots:
    void seed_data()
    {
        QTest::addColumn<QString>("submissionId");
        QTest::addColumn<quint32>("seed");

        // The values are 32-bit FNV-1a hashes with bit 31 cleared. The hash of "abc" is
        // 0x1A47E90B, already below 2^31, so it stays 440920331; with no input the offset basis
        // 2166136261 loses 2147483648 and leaves 18652613.
        QTest::newRow("abc") << "abc" << quint32(440920331);
        QTest::newRow("digits") << "42" << quint32(132351363);
        // Code units, not UTF-8 bytes and not code points: the emoji is two units.
        QTest::newRow("accent and surrogate pair") << QString::fromUtf8("Exam-2025/ü🙂") << quint32(1087180934);
        // The offset basis has bit 31 set; the seed stays below 2^31 even without input.
        QTest::newRow("empty") << "" << quint32(18652613);
        // A hash of exactly 0 would seed nothing random-looking; it becomes 1.
        QTest::newRow("zero hash") << QStringLiteral("#_9\u0A0A") << quint32(1);
    }

    void seed()
    {
        QFETCH(QString, submissionId);
        QFETCH(quint32, seed);
        QCOMPARE(korvane::stableSeedFromSubmissionId(submissionId), seed);
    }

    void orderIsPinnedForAnAttempt()
    {
        // This exact order must never change: a student who reopens an attempt, in this or a
        // later version of the client, has to find the questions where they first saw them.
        // A failure here means the generator, the draw or the shuffle changed.
        Json questions = numberedQuestions(10);
        korvane::applyDeterministicQuestionOrder(questions, QStringLiteral("sub-2024-0001"));
        // Read as positions: the question the server sent sixth comes first, the third comes
        // second, and so on.
        QCOMPARE(idsOf(questions), (QList<int> { 6, 3, 1, 4, 10, 7, 5, 2, 9, 8 }));

        // A fresh list, since the first one is already shuffled. The second id must give another
        // order, which shows that the id really drives the draw.
        Json other = numberedQuestions(10);
        korvane::applyDeterministicQuestionOrder(other, QStringLiteral("abc"));
        QCOMPARE(idsOf(other), (QList<int> { 5, 8, 6, 9, 10, 3, 1, 2, 4, 7 }));
    }

    void shortOrOddListsStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("questions");

        // Fewer than two entries leave nothing to swap, and an object or null must come back
        // untouched instead of being turned into a list.
        QTest::newRow("empty") << "[]";
        QTest::newRow("one question") << R"([{"id":1}])";
        QTest::newRow("not a list") << R"({"id":1,"type":"mcq"})";
        QTest::newRow("null") << "null";
    }

    void shortOrOddListsStayAsTheyAre()
    {
        QFETCH(QString, questions);
        const Json original = Json::parse(questions.toStdString());
        // The reordering works in place, so the original is kept aside for the comparison. The
        // same id visibly moves ten questions in the pinned test, so an unchanged result here
        // comes from the input and not from the seed.
        Json reordered = original;
        korvane::applyDeterministicQuestionOrder(reordered, QStringLiteral("abc"));
        QCOMPARE(dumped(reordered), dumped(original));
    }

    void everyOrderIsEquallyLikely()
    {
        // Over many attempts each order of three questions turns up about as often as the
        // others: a draw that skipped the current index (never leaving a question in place)
        // or a biased draw would show here. The ids are fixed, so the counts are too.
        std::map<QList<int>, int> counts;
        // 6000 attempts over 3! = 6 orders make about 1000 each; the bounds below allow a tenth
        // either way.
        for (int attempt = 0; attempt < 6000; ++attempt) {
            // Built anew for each attempt: shuffling the previous result would pile one draw on
            // another and hide a bias in a single draw.
            Json questions = numberedQuestions(3);
            korvane::applyDeterministicQuestionOrder(questions, QStringLiteral("attempt-%1").arg(attempt));
            ++counts[idsOf(questions)];
        }
        // An order that did not turn up has no entry in the map, so the loop below could not
        // notice it; the number of entries has to be checked first.
        QCOMPARE(counts.size(), std::size_t(6));
        for (const auto& [order, count] : counts)
            QVERIFY2(count > 900 && count < 1100, qPrintable(QStringLiteral("%1 times").arg(count)));
    }

    void isAnswered_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer"); // JSON text; empty for no entry in the map
        QTest::addColumn<bool>("answered");

        const QString mcq = R"({"id":1,"type":"mcq"})";
        // A missing entry and a JSON null both mean unanswered, though they reach the function
        // differently: as a null pointer and as a pointer to a null value.
        QTest::newRow("no entry") << mcq << "" << false;
        QTest::newRow("null") << mcq << "null" << false;
        QTest::newRow("text") << mcq << R"("B")" << true;
        QTest::newRow("blank text") << mcq << R"(" \n\t ")" << false;
        // Outside the special types, emptiness is judged on null and blank text. The number 0,
        // false and even an empty list are values somebody gave, so they count.
        QTest::newRow("number zero") << mcq << "0" << true;
        QTest::newRow("false") << mcq << "false" << true;
        QTest::newRow("empty list") << mcq << "[]" << true;
        QTest::newRow("no type, text") << R"({"id":1})"
                                       << R"("x")" << true;
        QTest::newRow("type is not text") << R"({"type":7})"
                                          << R"("x")" << true;
        // With the capital M the matching rules do not apply, so the text "{}" is ordinary text
        // and counts; for the exact type "matching" it does not.
        QTest::newRow("type compared exactly") << R"({"type":"Matching"})"
                                               << R"("{}")" << true;

        // In a raw literal \n stays two characters, which the JSON parser then turns into a line
        // break inside the template.
        const QString coding = R"({"type":"coding","options":{"template":"def f():\n    pass"}})";
        QTest::newRow("coding, starting code") << coding << R"("def f():\n    pass")" << false;
        // White space around the answer is ignored in the comparison, so adding blank lines to the
        // starting code does not make it an answer.
        QTest::newRow("coding, starting code in whitespace") << coding << R"("\n  def f():\n    pass  \n")" << false;
        QTest::newRow("coding, changed") << coding << R"("def f():\n    return 1")" << true;
        QTest::newRow("coding, blank") << coding << R"("   ")" << false;
        QTest::newRow("coding without template") << R"({"type":"coding","options":{}})"
                                                 << R"("x = 1")" << true;
        // A list of options offers no template, so there is nothing to compare with and any text
        // that is not blank counts.
        QTest::newRow("coding, options not an object") << R"({"type":"coding","options":["x = 1"]})"
                                                       << R"("x = 1")" << true;
        // The answer is the number 5 and the template the text "5": the comparison is made on
        // text, so they are equal and the question is still open.
        QTest::newRow("coding, number against its text") << R"({"type":"coding","options":{"template":"5"}})"
                                                         << "5" << false;

        // The code ends in a line break that the first answer lacks, so the starting code must be
        // trimmed too. The template "y" is there to show that debugging questions compare with
        // code instead.
        const QString debugging = R"({"type":"debugging","options":{"code":"x = 1\n","template":"y"}})";
        QTest::newRow("debugging, code to correct") << debugging << R"("x = 1")" << false;
        QTest::newRow("debugging ignores template") << debugging << R"("y")" << true;

        const QString matching = R"({"type":"matching"})";
        QTest::newRow("matching, one pair") << matching << R"({"chat":"cat"})" << true;
        QTest::newRow("matching, empty object") << matching << "{}" << false;
        QTest::newRow("matching, text {}") << matching << R"(" {} ")" << false;
        // The answer is a JSON string whose content is the text of an object, not an object. Pairs
        // are accepted in both forms.
        QTest::newRow("matching, text") << matching << dumped(Json(R"({"chat":"cat"})")) << true;
        QTest::newRow("matching, blank text") << matching << R"("  ")" << false;
        // Neither a list of pairs nor a number is a form that matching accepts, although such
        // values would count for an mcq question.
        QTest::newRow("matching, list") << matching << R"([["chat","cat"]])" << false;
        QTest::newRow("matching, number") << matching << "1" << false;
    }

    void isAnswered()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(bool, answered);
        const korvane::ExamQuestion read = korvane::readExamQuestion(Json::parse(question.toStdString()));
        // Empty text is not valid JSON, so it is free to stand for a question with no entry and
        // must be handled before parsing.
        if (answer.isEmpty()) {
            QCOMPARE(korvane::isQuestionAnswered(read, nullptr), answered);
        } else {
            // Needs a name because its address is passed; it has to live until the call returns.
            const Json answerJson = Json::parse(answer.toStdString());
            QCOMPARE(korvane::isQuestionAnswered(read, &answerJson), answered);
        }
    }

    void countAndResume_data()
    {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("answeredCount");
        QTest::addColumn<int>("resumeIndex");

        // With no questions the index is still 0, so a caller must check the list before using it
        // as a position.
        QTest::newRow("no questions") << "[]"
                                      << R"({"1":"A"})" << 0 << 0;
        QTest::newRow("nothing answered") << R"([{"id":1},{"id":2}])"
                                          << "{}" << 0 << 0;
        // The numeric id 12 becomes the key "12" and finds its answer. Question 13 is then the
        // first open one, at index 1.
        QTest::newRow("numeric id meets text key") << R"([{"id":12},{"id":13}])"
                                                   << R"({"12":"B"})" << 1 << 1;
        // Two are answered, but the resume index is 1, the first gap, and not the number of
        // answers.
        QTest::newRow("gap in the middle") << R"([{"id":"a"},{"id":"b"},{"id":"c"}])"
                                           << R"({"a":"1","c":"3"})" << 2 << 1;
        // With no gap left the index is the last question, 2, rather than 3, which would lie past
        // the end.
        QTest::newRow("all answered opens on the last") << R"([{"id":1},{"id":2},{"id":3}])"
                                                        << R"({"1":"A","2":"B","3":"C"})" << 3 << 2;
        // Counting and resuming follow the same rules as isQuestionAnswered: "{}" is empty for
        // matching and "" is blank, so entries in the map alone prove nothing.
        QTest::newRow("unanswered by the rules") << R"([{"id":1,"type":"matching"},{"id":2}])"
                                                 << R"({"1":"{}","2":""})" << 0 << 0;
        // Questions without an id all share the key "", and so the answer stored under it.
        QTest::newRow("missing ids share one key") << R"([{"type":"mcq"},{"id":null},{"id":1}])"
                                                   << R"({"":"A"})" << 2 << 2;
        // An entry that is no object keeps its place in the list with the key "", so the positions
        // of the questions after it do not move.
        QTest::newRow("entry that is not an object") << R"(["what?",{"id":1}])"
                                                     << R"({"":"A","1":"B"})" << 2 << 1;
        QTest::newRow("answers not an object") << R"([{"id":1}])"
                                               << R"(["A"])" << 0 << 0;
    }

    void countAndResume()
    {
        QFETCH(QString, questions);
        QFETCH(QString, answers);
        QFETCH(int, answeredCount);
        QFETCH(int, resumeIndex);
        const QList<korvane::ExamQuestion> read = readQuestions(Json::parse(questions.toStdString()));
        const Json answersJson = Json::parse(answers.toStdString());
        QCOMPARE(korvane::answeredQuestionsCountFor(read, answersJson), answeredCount);
        QCOMPARE(korvane::findResumeQuestionIndex(read, answersJson), resumeIndex);
    }

    // An entry is read once, tolerantly: what it lacks or holds in another shape gives the
    // key, type and statement the exam screen shows, never a failure.
    void readQuestion_data()
    {
        using Kind = korvane::QuestionView::Kind;
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");

        QTest::newRow("complete") << R"({"text":"<p>2+2?</p>","id":3,"type":"mcq","options":["3","4"]})"
                                  << "3"
                                  << "mcq"
                                  << "<p>2+2?</p>" << Kind::Mcq;
        QTest::newRow("no type asks for mcq") << R"({"id":"q1","options":["a","b"]})"
                                              << "q1"
                                              << "mcq"
                                              << "" << Kind::Mcq;
        QTest::newRow("null type asks for mcq") << R"({"id":"q1","type":null,"text":null,"options":["a","b"]})"
                                                << "q1"
                                                << "mcq"
                                                << "" << Kind::Mcq;
        // Id, type and statement of other kinds are turned into their text. The type "7" then
        // matches no known kind, so the view is Invalid.
        QTest::newRow("type and text not text") << R"({"id":1.5,"type":7,"text":12})"
                                                << "1.5"
                                                << "7"
                                                << "12" << Kind::Invalid;
        // The type falls back to mcq, but without options there is nothing to choose from, so the
        // kind is Invalid, unlike the entries without a type above.
        QTest::newRow("not an object") << R"("what?")"
                                       << ""
                                       << "mcq"
                                       << "" << Kind::Invalid;
        QTest::newRow("null") << "null"
                              << ""
                              << "mcq"
                              << "" << Kind::Invalid;
    }

    void readQuestion()
    {
        QFETCH(QString, entry);
        QFETCH(QString, key);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(korvane::QuestionView::Kind, kind);
        const Json json = Json::parse(entry.toStdString());
        const korvane::ExamQuestion read = korvane::readExamQuestion(json);
        QCOMPARE(read.key(), key);
        QCOMPARE(read.type(), type);
        QCOMPARE(read.view.text, text);
        QCOMPARE(read.view.kind, kind);
        // The view is the factory's decision for the entry, with the question's own fields.
        korvane::QuestionView decided = korvane::QuestionFactory::build(type, json.is_object() ? json : Json::object());
        // Key, type and text come from the row, so the full comparison also covers whatever other
        // fields the factory fills in the view, such as those made from the options.
        decided.key = key;
        decided.type = type;
        decided.text = text;
        QCOMPARE(read.view, decided);
    }

    // The text a code answer must differ from, surrounding white space aside.
    void startingCode_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("startingCode");

        // The template is stored already trimmed, "  x = 1\n" becoming "x = 1".
        QTest::newRow("coding") << R"({"type":"coding","options":{"template":"  x = 1\n"}})"
                                << "x = 1";
        // Both fields are present, so the row shows that the type decides which one is used.
        QTest::newRow("debugging") << R"({"type":"debugging","options":{"code":"y","template":"x"}})"
                                   << "y";
        // The view cannot show it, yet the answered rule compares with its text all the same.
        QTest::newRow("coding, template not text") << R"({"type":"coding","options":{"template":5}})"
                                                   << "5";
        QTest::newRow("coding, options not an object") << R"({"type":"coding","options":"x"})"
                                                       << "";
        // A template on an mcq entry is ignored; otherwise an answer equal to it would wrongly
        // count as untouched.
        QTest::newRow("another type") << R"({"type":"mcq","options":{"template":"x"}})"
                                      << "";
    }

    void startingCode()
    {
        QFETCH(QString, entry);
        QFETCH(QString, startingCode);
        QCOMPARE(korvane::readExamQuestion(Json::parse(entry.toStdString())).startingCode, startingCode);
    }
};

QTEST_APPLESS_MAIN(ExamQuestionsTest)
#include "exam_questions_test.moc"
