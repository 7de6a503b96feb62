// What the correction cards of the results screen show, decided from correction objects.
#include "screens/results/correction_card_model.h"
#include "screens/results/correction_cards.h"

#include <QSignalSpy>
#include <QtTest>

using namespace korvane;

namespace {

Json parsed(const QString& json)
{
    return Json::parse(json.toStdString());
}

// The JSON text of an object, for rows whose fields hold JSON text themselves.
QString jsonOf(const Json& object)
{
    return QString::fromStdString(object.dump());
}

// One line per section: "label [kind] text", with the lines of a matching answer in place of its text.
QStringList describe(const QList<AnswerSection>& sections)
{
    static const QStringList kinds { "empty", "code", "matching", "plain", "formatted" };
    QStringList lines;
    for (const AnswerSection& section : sections) {
        QString body = section.text;
        if (section.kind == AnswerBodyKind::Matching) {
            QStringList pairs;
            for (const MatchingEntry& entry : section.entries)
                pairs.append(entry.key + " -> " + entry.value);
            body = pairs.join(" | ");
        }
        lines.append(section.label + " [" + kinds.at(int(section.kind)) + "] " + body);
    }
    return lines;
}

const QString noAnswerMine = "Votre reponse [empty] (Aucune reponse)";
const QString noAnswerExpected = "Reponse correcte [empty] (Aucune reponse)";

QString nestedList(int depth)
{
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
}

// {"A":[[...]]}, the list nested `depth` levels deep.
QString nestedAnswer(int depth)
{
    return QStringLiteral("{\"A\":") + nestedList(depth) + QLatin1Char('}');
}

} // namespace

class CorrectionCardsTest : public QObject {
    Q_OBJECT

private slots:
    void palettes_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("soft");
        QTest::addColumn<QString>("border");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("label");

        QTest::newRow("correct") << int(CorrectionState::Correct) << "#027A48"
                                 << "#ECFDF3"
                                 << "#D0E9D7"
                                 << "circle-check"
                                 << "Correcte";
        QTest::newRow("partial") << int(CorrectionState::Partial) << "#B54708"
                                 << "#FFFAEB"
                                 << "#F3D7A6"
                                 << "alert-square-rounded"
                                 << "Partiellement correcte";
        QTest::newRow("wrong") << int(CorrectionState::Wrong) << "#B42318"
                               << "#FEF3F2"
                               << "#F2C9C5"
                               << "circle-x"
                               << "Incorrecte";
    }

    void palettes()
    {
        QFETCH(int, state);
        QFETCH(QString, accent);
        QFETCH(QString, soft);
        QFETCH(QString, border);
        QFETCH(QString, icon);
        QFETCH(QString, label);

        const CorrectionPalette palette = CorrectionPalette::of(CorrectionState(state));
        QCOMPARE(palette.accent, QColor(accent));
        QCOMPARE(palette.soft, QColor(soft));
        QCOMPARE(palette.border, QColor(border));
        QCOMPARE(palette.icon, icon);
        QCOMPARE(correctionStateLabel(CorrectionState(state)), label);
    }

    // Whole cards: state, question, points, sections in order, feedback.
    void cards_data()
    {
        QTest::addColumn<QString>("correction");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QString>("feedback");

        const int correct = int(CorrectionState::Correct);
        const int partial = int(CorrectionState::Partial);
        const int wrong = int(CorrectionState::Wrong);
        const QStringList noAnswers { noAnswerMine, noAnswerExpected };

        QTest::newRow("empty correction") << "{}" << wrong << "Question"
                                          << "0/100" << noAnswers << "Aucun commentaire.";
        QTest::newRow("answered") << R"({"isCorrect": false, "isPartial": true, "pointsEarned": 7.5, "maxPoints": 10, )"
                                     R"("questionType": "short_answer", "questionText": "Definir <b>HTTP</b>", )"
                                     R"("userAnswer": "Un protocole", "correctAnswer": "Un protocole de transfert", )"
                                     R"("feedback": "Presque."})"
                                  << partial << "Definir <b>HTTP</b>"
                                  << "7.5/10"
                                  << QStringList { "Votre reponse [formatted] Un protocole",
                                         "Reponse correcte [formatted] Un protocole de transfert" }
                                  << "Presque.";
        QTest::newRow("correct wins over partial")
            << R"({"isCorrect": true, "isPartial": true, "pointsEarned": 10, "maxPoints": 10})" << correct << "Question"
            << "10/10" << noAnswers << "Aucun commentaire.";
        QTest::newRow("marker with blanks is no answer, blanks are one")
            << R"({"questionType": "mcq", "userAnswer": "  __korvane_invalid_question__\n", "correctAnswer": "   "})"
            << wrong << "Question"
            << "0/100" << QStringList { noAnswerMine, "Reponse correcte [formatted]    " } << "Aucun commentaire.";
        QTest::newRow("debugging starts with its initial code")
            << R"({"questionType": "debugging", "initialCode": "x = 1\ny = 0", "userAnswer": "", )"
               R"("correctAnswer": "x = 1\ny = 1"})"
            << wrong << "Question"
            << "0/100"
            << QStringList { "Code initial [code] x = 1\ny = 0", noAnswerMine, "Reponse correcte [code] x = 1\ny = 1" }
            << "Aucun commentaire.";
        QTest::newRow("debugging without usable initial code")
            << R"({"questionType": "debugging", "initialCode": "  ", "code": 12, "userAnswer": "fix"})" << wrong
            << "Question"
            << "0/100" << QStringList { "Votre reponse [code] fix", noAnswerExpected } << "Aucun commentaire.";
        QTest::newRow("initial code only for debugging")
            << R"({"questionType": "coding", "initialCode": "x = 1", "userAnswer": "x = 2"})" << wrong << "Question"
            << "0/100" << QStringList { "Votre reponse [code] x = 2", noAnswerExpected } << "Aucun commentaire.";
        QTest::newRow("matching answers as pairs or raw")
            << jsonOf({ { "questionType", "matching" }, { "userAnswer", R"({"A":"1","B":"2"})" },
                   { "correctAnswer", "A-1, B-2" } })
            << wrong << "Question"
            << "0/100"
            << QStringList { "Votre reponse [matching] A -> 1 | B -> 2", "Reponse correcte [plain] A-1, B-2" }
            << "Aucun commentaire.";

        // Fields of other kinds than expected: texts fall back, flags stay false, answers show their
        // text form, points written as text show as written.
        QTest::newRow("flags that are not booleans")
            << R"({"isCorrect": "true", "isPartial": 1})" << wrong << "Question"
            << "0/100" << noAnswers << "Aucun commentaire.";
        QTest::newRow("texts that are not strings")
            << R"({"questionText": 5, "feedback": null, "questionType": null, "userAnswer": null, "correctAnswer": [1]})"
            << wrong << "Question"
            << "0/100" << QStringList { noAnswerMine, "Reponse correcte [formatted] [1]" } << "Aucun commentaire.";
        QTest::newRow("number as answer, matching answer as an object")
            << R"({"questionType": "matching", "userAnswer": 42, "correctAnswer": {"A": "1", "B": 2}})" << wrong
            << "Question"
            << "0/100" << QStringList { "Votre reponse [plain] 42", "Reponse correcte [matching] A -> 1 | B -> 2" }
            << "Aucun commentaire.";
        QTest::newRow("points as text, points of no use")
            << R"({"pointsEarned": " 7.50 ", "maxPoints": true})" << wrong << "Question"
            << "7.50/100" << noAnswers << "Aucun commentaire.";
        QTest::newRow("blank points text, object as type")
            << R"({"pointsEarned": "", "maxPoints": null, "questionType": {"kind": "coding"}, "userAnswer": "a"})"
            << wrong << "Question"
            << "0/100" << QStringList { "Votre reponse [formatted] a", noAnswerExpected } << "Aucun commentaire.";
        QTest::newRow("no object: a number") << "5" << wrong << "Question"
                                             << "0/100" << noAnswers << "Aucun commentaire.";
        QTest::newRow("no object: a list") << R"([{"isCorrect": true}])" << wrong << "Question"
                                           << "0/100" << noAnswers << "Aucun commentaire.";
        QTest::newRow("no object: null") << "null" << wrong << "Question"
                                         << "0/100" << noAnswers << "Aucun commentaire.";
    }

    void cards()
    {
        QFETCH(QString, correction);
        QFETCH(int, state);
        QFETCH(QString, question);
        QFETCH(QString, points);
        QFETCH(QStringList, sections);
        QFETCH(QString, feedback);

        const CorrectionCard card = buildCorrectionCard(parsed(correction));
        QCOMPARE(int(card.state), state);
        QCOMPARE(card.palette, CorrectionPalette::of(card.state));
        QCOMPARE(card.questionText, question);
        QCOMPARE(card.points, points);
        QCOMPARE(describe(card.sections), sections);
        QCOMPARE(card.feedback, feedback);
    }

    void sectionAccents()
    {
        const CorrectionCard card
            = buildCorrectionCard(parsed(R"({"questionType": "debugging", "starterCode": "print 1"})"));
        QCOMPARE(card.sections.size(), 3);
        QCOMPARE(card.sections[0].accent, QColor("#667085"));
        QCOMPARE(card.sections[1].accent, QColor("#175CD3"));
        QCOMPARE(card.sections[2].accent, QColor("#027A48"));
    }

    // Only the JSON text of a non-empty object, written from its first character, reads as pairs.
    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pairs");

        QTest::newRow("object") << R"({"A":"1","B":"2"})" << QStringList { "A -> 1", "B -> 2" };
        QTest::newRow("object order kept") << R"({"B":"2","A":"1"})" << QStringList { "B -> 2", "A -> 1" };
        QTest::newRow("values by their text form")
            << R"({"A": 1, "B": true, "C": null, "D": 2.5, "E": {"x": 1}})"
            << QStringList { "A -> 1", "B -> true", "C -> null", "D -> 2.5", R"(E -> {"x":1})" };
        QTest::newRow("empty object") << "{}" << QStringList();
        QTest::newRow("not json") << "A-1, B-2" << QStringList();
        QTest::newRow("leading blank") << R"( {"A":"1"})" << QStringList();
        QTest::newRow("no colon") << R"({"A"})" << QStringList();
        QTest::newRow("does not parse") << R"({"A":"1")" << QStringList();
        QTest::newRow("list") << R"([{"A":"1"}])" << QStringList();
        // The object itself is the first of the 64 levels the client reads.
        QTest::newRow("nested to the limit") << nestedAnswer(63) << QStringList { "A -> " + nestedList(63) };
        QTest::newRow("nested past the limit") << nestedAnswer(64) << QStringList();
        QTest::newRow("nested a million deep") << nestedAnswer(1'000'000) << QStringList();
    }

    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pairs);

        QStringList shown;
        for (const MatchingEntry& entry : matchingEntries(text))
            shown.append(entry.key + " -> " + entry.value);
        QCOMPARE(shown, pairs);
        const AnswerSection section = buildAnswerSection("Votre reponse", text, QColor("#175CD3"), "matching");
        QCOMPARE(section.kind, pairs.isEmpty() ? AnswerBodyKind::Plain : AnswerBodyKind::Matching);
        QCOMPARE(section.text, text);
    }

    // One gutter number per piece of the code split at "\n": a final "\n" adds one.
    void codeLines_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("starts");

        QTest::newRow("one line") << "coding"
                                  << "x = 1"
                                  << "x = 1" << QList<int> { 0 };
        QTest::newRow("two lines") << "tracing"
                                   << "a = 1\nb"
                                   << "a = 1\nb" << QList<int> { 0, 6 };
        QTest::newRow("final line break") << "coding"
                                          << "a = 1\nb\n"
                                          << "a = 1\nb\n"
                                          << QList<int> { 0, 6, 8 };
        QTest::newRow("empty lines") << "debugging"
                                     << "\n\n"
                                     << "\n\n"
                                     << QList<int> { 0, 1, 2 };
        QTest::newRow("windows line ends") << "coding"
                                           << "a\r\nb\r\n"
                                           << "a\nb\n"
                                           << QList<int> { 0, 2, 4 };
        QTest::newRow("blanks are code") << "coding"
                                         << "   "
                                         << "   " << QList<int> { 0 };
    }

    void codeLines()
    {
        QFETCH(QString, type);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(QList<int>, starts);

        const AnswerSection section = buildAnswerSection("Votre reponse", code, QColor("#175CD3"), type);
        QCOMPARE(section.kind, AnswerBodyKind::Code);
        QCOMPARE(section.text, shown);
        QCOMPARE(section.lineCount, int(code.split('\n').size()));
        QCOMPARE(section.lineStarts, starts);
    }

    void initialCode_data()
    {
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");

        QTest::newRow("none") << "{}"
                              << "" << false;
        QTest::newRow("blank first, then in the question's options")
            << R"({"initialCode": " \n ", "question": {"options": {"code": "x = 1"}}})"
            << "x = 1" << true;
        QTest::newRow("returned untrimmed") << R"({"starterCode": "  y = 2\n"})"
                                            << "  y = 2\n"
                                            << true;
        QTest::newRow("correction before question") << R"({"question": {"initialCode": "q"}, "code": "c"})"
                                                    << "c" << true;
        QTest::newRow("question before questionOptions")
            << R"({"questionOptions": {"code": "qo"}, "question": {"originalCode": "q"}})"
            << "q" << true;
        QTest::newRow("questionOptions before options")
            << R"({"options": {"code": "o"}, "questionOptions": {"starterCode": "qo"}})"
            << "qo" << true;
        QTest::newRow("options before the question's options")
            << R"({"question": {"options": {"code": "qq"}}, "options": {"starterCode": "o"}})"
            << "o" << true;
        QTest::newRow("template last") << R"({"question": {"options": {"template": "t", "starterCode": ""}}})"
                                       << "t" << true;
        QTest::newRow("template only in the question's options") << R"({"options": {"template": "t"}})"
                                                                 << "" << false;
        QTest::newRow("not a string skipped") << R"({"initialCode": 5, "starterCode": "s"})"
                                              << "s" << true;
        QTest::newRow("question as JSON text is no object")
            << jsonOf({ { "question", R"({"initialCode": "x"})" } }) << "" << false;
        QTest::newRow("options as a list") << R"({"options": ["code"], "question": {"options": 3}})"
                                           << "" << false;
        QTest::newRow("not an object") << R"(["x = 1"])"
                                       << "" << false;
    }

    void initialCode()
    {
        QFETCH(QString, correction);
        QFETCH(QString, code);
        QFETCH(bool, found);

        const std::optional<QString> extracted = extractInitialCode(parsed(correction));
        QCOMPARE(extracted.has_value(), found);
        if (found)
            QCOMPARE(*extracted, code);
    }

    void objects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("object");

        QTest::newRow("object") << R"({"b": 1, "a": [2]})"
                                << R"({"b":1,"a":[2]})";
        QTest::newRow("list") << "[1]"
                              << "{}";
        QTest::newRow("text") << R"("{}")"
                              << "{}";
        QTest::newRow("number") << "5"
                                << "{}";
        QTest::newRow("does not parse") << "{a: 1}"
                                        << "{}";
        QTest::newRow("empty") << ""
                               << "{}";
        QTest::newRow("trailing text") << R"({"a": 1} x)"
                                       << "{}";
    }

    void objects()
    {
        QFETCH(QString, text);
        QFETCH(QString, object);

        const Json map = parseJsonSafe(text);
        QVERIFY(map.is_object());
        QCOMPARE(QString::fromStdString(map.dump()), object);
        const Json value = Json::parse(text.toStdString(), nullptr, false);
        QCOMPARE(asDynamicMap(value) != nullptr, value.is_object());
    }

    // The model gives one card per correction object, in order, and resets on every list.
    void model()
    {
        CorrectionCardModel model;
        QSignalSpy countChanged(&model, &CorrectionCardModel::countChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QCOMPARE(model.roleNames().value(CorrectionCardModel::CardRole), QByteArray("card"));

        model.setCorrections(parsed(R"([{"questionText": "Q1", "isCorrect": true}, 5, "x", null, [], )"
                                    R"({"questionText": "Q2", "questionType": "tracing", "userAnswer": "a\nb\n"}])"));
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(countChanged.size(), 1);
        QCOMPARE(reset.size(), 1);

        const QVariantMap first = model.data(model.index(0), CorrectionCardModel::CardRole).toMap();
        QCOMPARE(first.value("questionText").toString(), "Q1");
        QCOMPARE(first.value("state").toString(), "correct");
        QCOMPARE(first.value("stateLabel").toString(), "Correcte");
        QCOMPARE(first.value("accent").value<QColor>(), QColor("#027A48"));
        QCOMPARE(first.value("icon").toString(), "circle-check");
        QCOMPARE(first.value("points").toString(), "0/100");
        QCOMPARE(first.value("feedback").toString(), "Aucun commentaire.");
        QCOMPARE(first.value("accessibleName").toString(), "Correcte, 0/100 : Q1");

        const QVariantMap second = model.data(model.index(1), CorrectionCardModel::CardRole).toMap();
        QCOMPARE(second.value("questionText").toString(), "Q2");
        const QVariantList sections = second.value("sections").toList();
        QCOMPARE(sections.size(), 2);
        const QVariantMap code = sections.at(0).toMap();
        QCOMPARE(code.value("label").toString(), "Votre reponse");
        QCOMPARE(code.value("kind").toString(), "code");
        QCOMPARE(code.value("lineCount").toInt(), 3);
        QCOMPARE(code.value("lineStarts").toList(), (QVariantList { 0, 2, 4 }));
        QCOMPARE(sections.at(1).toMap().value("kind").toString(), "empty");
        QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());

        // The same number of cards is still a new list; something that is no list gives none.
        model.setCorrections(parsed(R"([{"questionText": "R1"}, {"questionText": "R2"}])"));
        QCOMPARE(reset.size(), 2);
        QCOMPARE(countChanged.size(), 1);
        QCOMPARE(
            model.data(model.index(0), CorrectionCardModel::CardRole).toMap().value("questionText").toString(), "R1");
        model.setCorrections(parsed(R"({"0": {"questionText": "Q"}})"));
        QCOMPARE(model.count(), 0);
        QCOMPARE(countChanged.size(), 2);
    }

    void matchingEntriesReachTheView()
    {
        const QVariantMap card = cardToVariant(buildCorrectionCard(Json {
            { "questionType", "matching" }, { "userAnswer", R"({"<b>A</b>":"1"})" }, { "feedback", "<p>Bien</p>" } }));
        const QVariantMap section = card.value("sections").toList().at(0).toMap();
        QCOMPARE(section.value("kind").toString(), "matching");
        const QVariantList entries = section.value("entries").toList();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).toMap().value("key").toString(), "<b>A</b>");
        QCOMPARE(entries.at(0).toMap().value("value").toString(), "1");
        QCOMPARE(section.value("accessibleDescription").toString(), "<b>A</b> -> 1");
        QCOMPARE(card.value("accessibleDescription").toString(), "Bien");
    }
};

QTEST_GUILESS_MAIN(CorrectionCardsTest)
#include "correction_cards_test.moc"
