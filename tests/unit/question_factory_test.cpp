#include "questions/question_factory.h"

#include <QtTest>

using namespace korvane;
using Kind = QuestionView::Kind;

Q_DECLARE_METATYPE(korvane::Json)

namespace {

Json question(Json options)
{
    Json record = Json::object();
    record["id"] = 7;
    record["text"] = "Question";
    if (!options.is_discarded())
        record["options"] = std::move(options);
    return record;
}

Json noOptions()
{
    return Json(Json::value_t::discarded);
}

} // namespace

class QuestionFactoryTest : public QObject {
    Q_OBJECT

private slots:
    void views_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Json>("options");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("choices");

        const QStringList none;
        const QStringList vraiFaux { QStringLiteral("Vrai"), QStringLiteral("Faux") };
        QTest::newRow("mcq") << "mcq" << Json { "A", "B", "C" } << int(Kind::Mcq) << QStringList { "A", "B", "C" };
        QTest::newRow("mcq with one choice") << "mcq" << Json { "A" } << int(Kind::Invalid) << none;
        QTest::newRow("mcq without options") << "mcq" << noOptions() << int(Kind::Invalid) << none;
        QTest::newRow("mcq with a number") << "mcq" << Json { "A", 2 } << int(Kind::Invalid) << none;
        QTest::newRow("type in capitals") << "MCQ" << Json { "A", "B" } << int(Kind::Invalid) << none;
        QTest::newRow("type with a blank") << " mcq" << Json { "A", "B" } << int(Kind::Invalid) << none;
        QTest::newRow("true/false with one choice")
            << "true_false" << Json { "Vrai" } << int(Kind::TrueFalse) << vraiFaux;
        QTest::newRow("true/false with a number")
            << "true_false" << Json { "Vrai", 1 } << int(Kind::TrueFalse) << vraiFaux;
        QTest::newRow("true/false of its own")
            << "true_false" << Json { "Oui", "Non" } << int(Kind::TrueFalse) << QStringList { "Oui", "Non" };
        QTest::newRow("fill blank") << "fill_blank" << noOptions() << int(Kind::ShortAnswer) << none;
        QTest::newRow("tracing without choices")
            << "tracing" << Json { { "code", "x = 1" }, { "choices", Json::array() } } << int(Kind::Invalid) << none;
        QTest::newRow("tracing") << "tracing" << Json { { "code", "x = 1" }, { "choices", { "1" } } }
                                 << int(Kind::Tracing) << QStringList { "1" };
        QTest::newRow("scenario in the wrong case")
            << "scenario" << Json { { "scenario", "S" }, { "subQuestion", "Q" } } << int(Kind::Invalid) << none;
        QTest::newRow("options as JSON text")
            << "scenario" << Json("{\"scenario\":\"S\",\"sub_question\":\"Q\"}") << int(Kind::Invalid) << none;
        QTest::newRow("an unknown type") << "essay" << noOptions() << int(Kind::Invalid) << none;
    }

    void views()
    {
        QFETCH(QString, type);
        QFETCH(Json, options);
        QFETCH(int, kind);
        QFETCH(QStringList, choices);
        const QuestionView view = QuestionFactory::build(type, question(options));
        QCOMPARE(int(view.kind), kind);
        QCOMPARE(view.choices, choices);
    }

    // The starting code comes from "template" for coding and "code" for debugging, never the other.
    void codingQuestions()
    {
        const QuestionView coding = QuestionFactory::build(
            QStringLiteral("coding"), question({ { "template", "int main() {}" }, { "language", 5 } }));
        QCOMPARE(int(coding.kind), int(Kind::Coding));
        QCOMPARE(coding.code, QStringLiteral("int main() {}"));
        QCOMPARE(coding.language, QStringLiteral("text"));

        const QuestionView withoutTemplate
            = QuestionFactory::build(QStringLiteral("coding"), question({ { "code", "int main() {}" } }));
        QCOMPARE(int(withoutTemplate.kind), int(Kind::Invalid));

        const QuestionView debugging = QuestionFactory::build(
            QStringLiteral("debugging"), question({ { "code", "print(x" }, { "language", "python" } }));
        QCOMPARE(int(debugging.kind), int(Kind::Coding));
        QCOMPARE(debugging.code, QStringLiteral("print(x"));
        QCOMPARE(debugging.language, QStringLiteral("python"));
    }

    void matchingPairs_data()
    {
        QTest::addColumn<Json>("options");
        QTest::addColumn<int>("pairs");
        QTest::newRow("two pairs, kept untrimmed") << Json { { "pairs",
            { { { "left", " IP " }, { "right", "couche 3" } }, { { "left", "TCP" }, { "right", "couche 4" } } } } }
                                                   << 2;
        QTest::newRow("a blank right") << Json { { "pairs", { { { "left", "IP" }, { "right", "  " } } } } } << 0;
        QTest::newRow("no pairs") << Json { { "pairs", Json::array() } } << 0;
        QTest::newRow("a pair that is no object") << Json { { "pairs", { "IP" } } } << 0;
        QTest::newRow("a number on the left") << Json { { "pairs", { { { "left", 4 }, { "right", "x" } } } } } << 0;
    }

    void matchingPairs()
    {
        QFETCH(Json, options);
        QFETCH(int, pairs);
        const QuestionView view = QuestionFactory::build(QStringLiteral("matching"), question(options));
        QCOMPARE(int(view.kind), int(pairs > 0 ? Kind::Matching : Kind::Invalid));
        QCOMPARE(view.pairs.size(), pairs);
        if (pairs > 0)
            QCOMPARE(view.pairs.constFirst(), (MatchingPair { QStringLiteral(" IP "), QStringLiteral("couche 3") }));
    }

    void persistedAnswers_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("persisted");
        QTest::newRow("zero") << Json(0) << true;
        QTest::newRow("false") << Json(false) << true;
        QTest::newRow("text") << Json("x") << true;
        QTest::newRow("a map") << Json { { "A", "1" } } << true;
        QTest::newRow("null") << Json() << false;
        QTest::newRow("empty text") << Json("") << false;
        QTest::newRow("blank text") << Json(" ") << false;
        QTest::newRow("empty list") << Json::array() << false;
        QTest::newRow("empty map") << Json::object() << false;
    }

    void persistedAnswers()
    {
        QFETCH(Json, value);
        QFETCH(bool, persisted);
        QCOMPARE(hasPersistedAnswer(&value), persisted);
        QVERIFY(!hasPersistedAnswer(nullptr));
    }

    // What a question stores when it is shown: the starting code of a code question that has no
    // answer at all, the marker for an unshowable one without a kept answer, and nothing else.
    void defaultAnswers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Json>("options");
        QTest::addColumn<Json>("stored"); // discarded: no entry
        QTest::addColumn<Json>("expected"); // discarded: nothing stored

        const Json none(Json::value_t::discarded);
        const Json code { { "template", "print(1)" } };
        const Json marker(kInvalidQuestionMarker);
        QTest::newRow("code, no entry") << "coding" << code << none << Json("print(1)");
        QTest::newRow("code, null") << "coding" << code << Json() << Json("print(1)");
        QTest::newRow("debugging, no entry") << "debugging" << Json { { "code", "x(" } } << none << Json("x(");
        QTest::newRow("code, empty starting code") << "coding" << Json { { "template", "" } } << none << Json("");
        QTest::newRow("code, empty text kept") << "coding" << code << Json("") << none;
        QTest::newRow("code, text kept") << "coding" << code << Json("print(2)") << none;
        QTest::newRow("code, a number kept") << "coding" << code << Json(3) << none;
        QTest::newRow("invalid, no entry") << "mcq" << noOptions() << none << marker;
        QTest::newRow("invalid, null") << "mcq" << noOptions() << Json() << marker;
        QTest::newRow("invalid, blank text") << "essay" << noOptions() << Json("  ") << marker;
        QTest::newRow("invalid, empty map") << "essay" << noOptions() << Json::object() << marker;
        QTest::newRow("invalid, kept answer") << "essay" << noOptions() << Json("B") << none;
        QTest::newRow("invalid, marker kept") << "essay" << noOptions() << marker << none;
        QTest::newRow("invalid, false kept") << "essay" << noOptions() << Json(false) << none;
        QTest::newRow("short answer, no entry") << "short_answer" << noOptions() << none << none;
        QTest::newRow("mcq, no entry") << "mcq" << Json { "A", "B" } << none << none;
        QTest::newRow("matching, no entry")
            << "matching" << Json { { "pairs", { { { "left", "A" }, { "right", "1" } } } } } << none << none;
    }

    void defaultAnswers()
    {
        QFETCH(QString, type);
        QFETCH(Json, options);
        QFETCH(Json, stored);
        QFETCH(Json, expected);
        const QuestionView view = QuestionFactory::build(type, question(options));
        const std::optional<Json> value = defaultAnswerFor(view, stored.is_discarded() ? nullptr : &stored);
        QCOMPARE(value.has_value(), !expected.is_discarded());
        if (value)
            QCOMPARE(value->dump(), expected.dump());
    }
};

QTEST_APPLESS_MAIN(QuestionFactoryTest)
#include "question_factory_test.moc"
