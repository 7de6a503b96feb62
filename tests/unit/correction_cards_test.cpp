// What the correction cards of the results screen show, decided from the corrections read.
#include "screens/results/correction_card_model.h"
#include "screens/results/correction_cards.h"
#include "services/api/exam_results.h"

#include <QSignalSpy>
#include <QtTest>

using namespace korvane;

// Lets a Correction travel in a QVariant, which the table column in cards_data() needs. It has to
// stand at global scope and before that first use.
Q_DECLARE_METATYPE(korvane::Correction)

namespace {

// One line per section: "label [kind] text", with the lines of a matching answer in place of its text.
QStringList describe(const QList<AnswerSection>& sections)
{
    // Indexed by the integer value of AnswerBodyKind, so the order here must follow the enum's; a
    // kind added in the middle of the enum would shift the names after it.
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
        // The kind stands between label and body, so a section with the right text but the wrong
        // kind still fails the comparison.
        lines.append(section.label + " [" + kinds.at(int(section.kind)) + "] " + body);
    }
    return lines;
}

// How describe() prints a section without an answer: the placeholder text is part of the section
// itself, not something the view adds.
const QString noAnswerMine = "Votre reponse [empty] (Aucune reponse)";
const QString noAnswerExpected = "Reponse correcte [empty] (Aucune reponse)";

QString nestedList(int depth)
{
    // A depth of 2 gives "[[]]". The innermost list is empty, so depth equals the number of lists.
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
}

// {"A":[[...]]}, the list nested `depth` levels deep.
QString nestedAnswer(int depth)
{
    return QStringLiteral("{\"A\":") + nestedList(depth) + QLatin1Char('}');
}

} // namespace

// Goes from the small parts to the whole: verdict labels, complete cards, the two special answer
// forms (matching pairs and code lines), JSON reading, then the list model that serves the cards.
// Qt Test calls a slot named x_data() first and then runs x() once per row of its table.
class CorrectionCardsTest : public QObject {
    Q_OBJECT

private slots:
    // The verdict's icon and spoken label; its colours are the view's.
    void verdicts_data()
    {
        // A column's name and type must agree with the QFETCH that reads it. A plain string
        // literal streamed into a row is stored as a QString.
        QTest::addColumn<ResultsTone::Verdict>("verdict");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("label");

        QTest::newRow("correct") << ResultsTone::Verdict::Correct << "circle-check"
                                 << "Correcte";
        QTest::newRow("partial") << ResultsTone::Verdict::Partial << "alert-square-rounded"
                                 << "Partiellement correcte";
        QTest::newRow("wrong") << ResultsTone::Verdict::Wrong << "circle-x"
                               << "Incorrecte";
    }

    void verdicts()
    {
        QFETCH(ResultsTone::Verdict, verdict);
        QFETCH(QString, icon);
        QFETCH(QString, label);

        QCOMPARE(correctionIcon(verdict), icon);
        QCOMPARE(correctionStateLabel(verdict), label);
    }

    // Whole cards: state, question, points, sections in order, feedback.
    void cards_data()
    {
        // The columns are filled by position, so the values of each row must follow this order.
        QTest::addColumn<Correction>("correction");
        QTest::addColumn<ResultsTone::Verdict>("verdict");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QString>("feedback");

        const ResultsTone::Verdict correct = ResultsTone::Verdict::Correct;
        const ResultsTone::Verdict partial = ResultsTone::Verdict::Partial;
        const ResultsTone::Verdict wrong = ResultsTone::Verdict::Wrong;
        const QStringList noAnswers { noAnswerMine, noAnswerExpected };

        // With neither flag set the verdict is Wrong, and both answer sections are present even
        // though there is nothing to put in them.
        QTest::newRow("empty correction") << Correction {} << wrong << "Question"
                                          << "0/100" << noAnswers << "Aucun commentaire.";
        // Designated initialisers must follow the order in which Correction declares its fields;
        // those left out keep their defaults. The question keeps its markup here, as
        // card.questionText is not reduced to plain words.
        QTest::newRow("answered") << Correction { .isPartial = true,
            .questionType = "short_answer",
            .questionText = "Definir <b>HTTP</b>",
            .pointsEarned = "7.5",
            .maxPoints = "10",
            .userAnswer = "Un protocole",
            .correctAnswer = "Un protocole de transfert",
            .feedback = "Presque." }
                                  << partial << "Definir <b>HTTP</b>"
                                  << "7.5/10"
                                  << QStringList { "Votre reponse [formatted] Un protocole",
                                         "Reponse correcte [formatted] Un protocole de transfert" }
                                  << "Presque.";
        // Both flags are set, so this fails if isPartial is looked at before isCorrect.
        QTest::newRow("correct wins over partial")
            << Correction { .isCorrect = true, .isPartial = true, .pointsEarned = "10", .maxPoints = "10" } << correct
            << "Question"
            << "10/10" << noAnswers << "Aucun commentaire.";
        // The marker is recognised despite the blanks and line break around it. An answer of three
        // blanks is still an answer and is kept whole: the expected line ends in four blanks, one
        // from describe() and three from the answer.
        QTest::newRow("marker with blanks is no answer, blanks are one")
            << Correction { .questionType = "mcq",
                   .userAnswer = "  __korvane_invalid_question__\n",
                   .correctAnswer = "   " }
            << wrong << "Question"
            << "0/100" << QStringList { noAnswerMine, "Reponse correcte [formatted]    " } << "Aucun commentaire.";
        // The initial code comes before the two answers, and the missing student answer keeps its
        // own section between the code and the expected answer.
        QTest::newRow("debugging starts with its initial code")
            << Correction { .questionType = "debugging",
                   .correctAnswer = "x = 1\ny = 1",
                   .initialCode = QStringLiteral("x = 1\ny = 0") }
            << wrong << "Question"
            << "0/100"
            << QStringList { "Code initial [code] x = 1\ny = 0", noAnswerMine, "Reponse correcte [code] x = 1\ny = 1" }
            << "Aucun commentaire.";
        // No initial code means no section for it, unlike a missing answer, which gets a
        // placeholder: two sections, not three.
        QTest::newRow("debugging without initial code")
            << Correction { .questionType = "debugging", .userAnswer = "fix" } << wrong << "Question"
            << "0/100" << QStringList { "Votre reponse [code] fix", noAnswerExpected } << "Aucun commentaire.";
        // The initial code is set but must not appear, because the question type decides, not the
        // presence of the field.
        QTest::newRow("initial code only for debugging")
            << Correction { .questionType = "coding", .userAnswer = "x = 2", .initialCode = QStringLiteral("x = 1") }
            << wrong << "Question"
            << "0/100" << QStringList { "Votre reponse [code] x = 2", noAnswerExpected } << "Aucun commentaire.";
        // Each side is judged on its own: the student's text parses as an object and becomes
        // pairs, while the expected text does not and is shown raw as plain text.
        QTest::newRow("matching answers as pairs or raw")
            << Correction { .questionType = "matching",
                   .userAnswer = R"({"A":"1","B":"2"})",
                   .correctAnswer = "A-1, B-2" }
            << wrong << "Question"
            << "0/100"
            << QStringList { "Votre reponse [matching] A -> 1 | B -> 2", "Reponse correcte [plain] A-1, B-2" }
            << "Aucun commentaire.";
        // A number sent as a matching answer is no object; an object sent as such reads as pairs.
        QTest::newRow("number as matching answer, object as matching answer")
            << Correction { .questionType = "matching", .userAnswer = "42", .correctAnswer = R"({"A":"1","B":2})" }
            << wrong << "Question"
            << "0/100" << QStringList { "Votre reponse [plain] 42", "Reponse correcte [matching] A -> 1 | B -> 2" }
            << "Aucun commentaire.";
    }

    void cards()
    {
        QFETCH(Correction, correction);
        QFETCH(ResultsTone::Verdict, verdict);
        QFETCH(QString, question);
        QFETCH(QString, points);
        QFETCH(QStringList, sections);
        QFETCH(QString, feedback);

        const CorrectionCard card = buildCorrectionCard(correction);
        QCOMPARE(card.verdict, verdict);
        // The icon names themselves are pinned in verdicts(); here it is enough that the card uses
        // the same mapping for its own verdict.
        QCOMPARE(card.icon, correctionIcon(verdict));
        QCOMPARE(card.questionText, question);
        QCOMPARE(card.points, points);
        // Comparing the flattened lines checks the number, order, labels, kinds and bodies of the
        // sections at once. Tones are left out of describe(), so sectionTones() covers them.
        QCOMPARE(describe(card.sections), sections);
        QCOMPARE(card.feedback, feedback);
    }

    void sectionTones()
    {
        const CorrectionCard card
            = buildCorrectionCard(Correction { .questionType = "debugging", .initialCode = QStringLiteral("print 1") });
        // A failed QCOMPARE returns from the test, so the size check also guards the indexing
        // below.
        QCOMPARE(card.sections.size(), 3);
        QCOMPARE(card.sections[0].tone, ResultsTone::Answer::InitialCode);
        QCOMPARE(card.sections[1].tone, ResultsTone::Answer::Student);
        QCOMPARE(card.sections[2].tone, ResultsTone::Answer::Expected);
    }

    // Only the JSON text of a non-empty object, written from its first character, reads as pairs.
    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pairs");

        QTest::newRow("object") << R"({"A":"1","B":"2"})" << QStringList { "A -> 1", "B -> 2" };
        // The keys are deliberately out of alphabetical order: a JSON type that sorts its keys
        // would give A before B and fail.
        QTest::newRow("object order kept") << R"({"B":"2","A":"1"})" << QStringList { "B -> 2", "A -> 1" };
        // A string value loses its quotes, while other values show their compact JSON text, so the
        // blank in {"x": 1} disappears.
        QTest::newRow("values by their text form")
            << R"({"A": 1, "B": true, "C": null, "D": 2.5, "E": {"x": 1}})"
            << QStringList { "A -> 1", "B -> true", "C -> null", "D -> 2.5", R"(E -> {"x":1})" };
        // Valid JSON, but without pairs to show, so matching() expects the section to fall back to
        // plain text.
        QTest::newRow("empty object") << "{}" << QStringList();
        QTest::newRow("not json") << "A-1, B-2" << QStringList();
        // The same object without the blank would read as pairs; the text is not trimmed first.
        QTest::newRow("leading blank") << R"( {"A":"1"})" << QStringList();
        QTest::newRow("no colon") << R"({"A"})" << QStringList();
        QTest::newRow("does not parse") << R"({"A":"1")" << QStringList();
        QTest::newRow("list") << R"([{"A":"1"}])" << QStringList();
        // The object itself is the first of the 64 levels the client reads.
        QTest::newRow("nested to the limit") << nestedAnswer(63) << QStringList { "A -> " + nestedList(63) };
        // The object plus 64 lists makes 65 levels, one more than is read. The whole answer is
        // then refused, not cut at the limit.
        QTest::newRow("nested past the limit") << nestedAnswer(64) << QStringList();
        // Over two million characters of brackets. Code that recursed once per level could exhaust
        // the stack here, so the depth must be bounded while reading, not checked on a finished
        // tree.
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
        // The same text goes through the section builder, which must agree with matchingEntries():
        // no pairs means plain, at least one means matching.
        const AnswerSection section
            = buildAnswerSection("Votre reponse", text, ResultsTone::Answer::Student, "matching");
        QCOMPARE(section.kind, pairs.isEmpty() ? AnswerBodyKind::Plain : AnswerBodyKind::Matching);
        // The raw text is kept even when the section is shown as pairs.
        QCOMPARE(section.text, text);
    }

    // One gutter number per piece of the code split at "\n": a final "\n" adds one.
    void codeLines_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        // Offsets into the shown text, not into the raw answer, at which each line begins.
        QTest::addColumn<QList<int>>("starts");

        QTest::newRow("one line") << "coding"
                                  << "x = 1"
                                  << "x = 1" << QList<int> { 0 };
        // The first line takes five characters and its "\n" one, so the second starts at 6.
        QTest::newRow("two lines") << "tracing"
                                   << "a = 1\nb"
                                   << "a = 1\nb" << QList<int> { 0, 6 };
        // The last start, 8, equals the length of the text: the empty line after the final "\n"
        // begins just past the last character.
        QTest::newRow("final line break") << "coding"
                                          << "a = 1\nb\n"
                                          << "a = 1\nb\n"
                                          << QList<int> { 0, 6, 8 };
        QTest::newRow("empty lines") << "debugging"
                                     << "\n\n"
                                     << "\n\n"
                                     << QList<int> { 0, 1, 2 };
        // Each "\r\n" becomes "\n" before the offsets are taken. Counted on the raw text they
        // would be 0, 3, 6 and would point at the wrong characters of the shown one.
        QTest::newRow("windows line ends") << "coding"
                                           << "a\r\nb\r\n"
                                           << "a\nb\n"
                                           << QList<int> { 0, 2, 4 };
        // Blanks alone still give a code section with one line, not the placeholder for a missing
        // answer.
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

        const AnswerSection section = buildAnswerSection("Votre reponse", code, ResultsTone::Answer::Student, type);
        QCOMPARE(section.kind, AnswerBodyKind::Code);
        QCOMPARE(section.text, shown);
        // The raw code can be split here even with Windows line ends, since each "\r\n" holds
        // exactly one "\n".
        QCOMPARE(section.lineCount, int(code.split('\n').size()));
        QCOMPARE(section.lineStarts, starts);
    }

    // Whatever is not wholly one JSON object reads as an empty object, so a caller of
    // parseJsonSafe() can look up keys without testing the type first.
    void objects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("object");

        // b stays before a, so the key order of the source text survives parsing and dumping.
        QTest::newRow("object") << R"({"b": 1, "a": [2]})"
                                << R"({"b":1,"a":[2]})";
        QTest::newRow("list") << "[1]"
                              << "{}";
        // A JSON string whose content looks like an object is still a string; it is not parsed a
        // second time.
        QTest::newRow("text") << R"("{}")"
                              << "{}";
        QTest::newRow("number") << "5"
                                << "{}";
        QTest::newRow("does not parse") << "{a: 1}"
                                        << "{}";
        QTest::newRow("empty") << ""
                               << "{}";
        // A valid object at the start is not enough: text left over after it discards the whole.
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
    }

    // The model gives one card per correction, in order, a role per thing the card shows, and
    // resets on every list.
    void model()
    {
        CorrectionCardModel model;
        // The spies must be connected before the first setCorrections(), or its signals would be
        // missed. Their sizes are running totals over the whole test.
        QSignalSpy countChanged(&model, &CorrectionCardModel::countChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(roles.value(CorrectionCardModel::VerdictRole), QByteArray("verdict"));
        QCOMPARE(roles.value(CorrectionCardModel::SectionsRole), QByteArray("sections"));
        // All nine roles are read below, so a new role needs this number raised and a check of its
        // own.
        QCOMPARE(roles.size(), 9);

        model.setCorrections({ Correction { .isCorrect = true, .questionText = "Q1" },
            Correction { .questionType = "tracing", .questionText = "Q2", .userAnswer = "a\nb\n" } });
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(countChanged.size(), 1);
        QCOMPARE(reset.size(), 1);

        // Holds the model by reference, so the same helper reads the new cards after a later
        // setCorrections().
        const auto value
            = [&model](int row, CorrectionCardModel::Role role) { return model.data(model.index(row), role); };
        QCOMPARE(value(0, CorrectionCardModel::QuestionTextRole).toString(), "Q1");
        QCOMPARE(
            value(0, CorrectionCardModel::VerdictRole).value<ResultsTone::Verdict>(), ResultsTone::Verdict::Correct);
        QCOMPARE(value(0, CorrectionCardModel::IconRole).toString(), "circle-check");
        // The first correction has no question type, and the role gives a name for that instead of
        // an empty string.
        QCOMPARE(value(0, CorrectionCardModel::QuestionTypeRole).toString(), "unknown");
        QCOMPARE(value(0, CorrectionCardModel::PointsRole).toString(), "0/100");
        QCOMPARE(value(0, CorrectionCardModel::FeedbackRole).toString(), "Aucun commentaire.");
        // Joined from the state label, the points and the question: "Correcte", "0/100" and "Q1".
        QCOMPARE(value(0, CorrectionCardModel::AccessibleNameRole).toString(), "Correcte, 0/100 : Q1");
        QCOMPARE(value(0, CorrectionCardModel::AccessibleDescriptionRole).toString(), "Aucun commentaire.");

        QCOMPARE(value(1, CorrectionCardModel::QuestionTextRole).toString(), "Q2");
        QCOMPARE(value(1, CorrectionCardModel::AccessibleNameRole).toString(), "Incorrecte, 0/100 : Q2");
        QCOMPARE(value(1, CorrectionCardModel::VerdictRole).value<ResultsTone::Verdict>(), ResultsTone::Verdict::Wrong);
        // value() returns an empty list if the variant holds another type, which the size check
        // below would catch.
        const auto sections = value(1, CorrectionCardModel::SectionsRole).value<QList<AnswerSection>>();
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).label, "Votre reponse");
        QCOMPARE(sections.at(0).kindName(), "code");
        QCOMPARE(sections.at(0).lineCount, 3);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments. "a\nb\n" has lines at 0 and 2, and an empty one at 4.
        QCOMPARE(sections.at(0).lineStarts, (QList<int> { 0, 2, 4 }));
        QCOMPARE(sections.at(1).kindName(), "empty");
        // A role the model does not serve gives an invalid variant, not an empty string.
        QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
        // Row 2 is past the last of the two cards, so data() must answer with an invalid variant
        // and not reach into the list.
        QVERIFY(!model.data(model.index(2), CorrectionCardModel::PointsRole).isValid());

        // The same number of cards is still a new list.
        model.setCorrections({ Correction { .questionText = "R1" }, Correction { .questionText = "R2" } });
        QCOMPARE(reset.size(), 2);
        // Still 1, as the count went from 2 to 2; countChanged follows the number of cards and
        // modelReset follows the list.
        QCOMPARE(countChanged.size(), 1);
        QCOMPARE(value(0, CorrectionCardModel::QuestionTextRole).toString(), "R1");
        model.setCorrections({});
        QCOMPARE(model.count(), 0);
        // Going from 2 cards to 0 is the second change of the count, after 0 to 2.
        QCOMPARE(countChanged.size(), 2);
    }

    // What a screen reader hears: the words without markup; a matching answer as its pairs.
    void accessibleTexts()
    {
        const CorrectionCard card = buildCorrectionCard(
            Correction { .questionType = "matching", .userAnswer = R"({"<b>A</b>":"1"})", .feedback = "<p>Bien</p>" });
        const AnswerSection& section = card.sections.at(0);
        QCOMPARE(section.kindName(), "matching");
        QCOMPARE(section.entries, (QList<MatchingEntry> { { "<b>A</b>", "1" } }));
        // The tags in a matching key are read out as they are, because pairs are literal text;
        // compare the feedback below, where the markup is removed.
        QCOMPARE(section.accessibleDescription(), "<b>A</b> -> 1");
        // Drawn as styled text, the server's markup shows as the characters it is made of.
        QCOMPARE(section.entries.at(0).styledLine(), "<b>&lt;b&gt;A&lt;/b&gt;</b> -&gt; 1");
        // Escaping has to come before the line break is turned into <br>; the other way round the
        // tag itself would be escaped and shown as text.
        QCOMPARE((MatchingEntry { "a & b", "x\ny \"z\"" }.styledLine()), "<b>a &amp; b</b> -&gt; x<br>y &quot;z&quot;");
        QCOMPARE(cardAccessibleDescription(card), "Bien");
        const AnswerSection formatted = buildAnswerSection(
            "Votre reponse", "<p>Un <i>protocole</i></p>", ResultsTone::Answer::Student, "short_answer");
        // A short answer is of the formatted kind, so its tags count as markup and only the words
        // remain.
        QCOMPARE(formatted.accessibleDescription(), "Un protocole");
    }
};

// Runs on a QCoreApplication without a GUI, so code reached from these tests must not need a
// window or a screen.
QTEST_GUILESS_MAIN(CorrectionCardsTest)
#include "correction_cards_test.moc"
