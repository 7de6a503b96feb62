// What the question views ask of the question model through QML: stored answers, line
// numbers, true/false labels and matching answers that keep their order.
#include "questions/stored_answer.h"
#include "questions/views/choice_list_model.h"
#include "questions/views/question_support.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>

using korvane::Json;
using korvane::MatchingAnswer;
using korvane::QuestionSupport;
using korvane::StoredAnswer;

// Checks the question support functions, the stored and matching answers and the choice list model
// by calling them directly from C++. An answer is written as a script expression, evaluated by the
// engine, turned into JSON text and parsed back, and a matching answer is compared through the
// JSON text of its pairs. Qt Test runs the private slots as tests, feeding those with a _data twin
// one row at a time, while the helpers stay in the plain private part so that they are not taken
// for tests. The engine lives as long as the test object, so an expression that set a global would
// be seen by later rows.
class QuestionSupportTest : public QObject {
    Q_OBJECT

    QJSEngine _engine;

    QJSValue script(const QString& expression)
    {
        // The parentheses make a leading brace an object literal. Bare, {A: 'x'} would be read as
        // a block with a label A and give the text x instead of a map.
        return _engine.evaluate(QLatin1Char('(') + expression + QLatin1Char(')'));
    }
    // A stored answer written as a script expression, "undefined" for none.
    StoredAnswer stored(const QString& expression)
    {
        // JSON has no undefined: stringify would give back undefined, and its text is no JSON to
        // parse. The default StoredAnswer stands for nothing stored, whereas "null" goes on
        // through the parser.
        if (expression == QLatin1String("undefined"))
            return {};
        // The text keeps the property order of the script value, so {B: 'y', A: 'x'} arrives with
        // B first. The order tests rely on this.
        const Json value = Json::parse(json(script(expression)).toStdString());
        return StoredAnswer::of(&value);
    }
    MatchingAnswer matchingAnswer(const QString& expression) { return stored(expression).matching(); }
    // Goes through the engine as a report to QML would, so the expected texts also fix the names
    // left and right and their order within an entry.
    QString reported(const MatchingAnswer& answer) { return json(_engine.toScriptValue(answer.pairs())); }
    QString json(const QJSValue& value)
    {
        // Borrows the engine's own JSON.stringify, which writes no spaces, hence the compact
        // expected texts.
        return _engine.globalObject()
            .property(QStringLiteral("JSON"))
            .property(QStringLiteral("stringify"))
            .call({ value })
            .toString();
    }

private slots:
    // A stored answer as a text field reads it: its text, or the fallback for anything else.
    void storedAnswers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");

        QTest::newRow("nothing") << "undefined"
                                 << "<none>";
        QTest::newRow("null") << "null"
                              << "<none>";
        QTest::newRow("empty text") << "''"
                                    << "";
        QTest::newRow("blank text") << "'  '"
                                    << "  ";
        QTest::newRow("text") << "'B'"
                              << "B";
        // Zero and false are not texts, so they give the fallback rather than "0" or "false".
        QTest::newRow("zero") << "0"
                              << "<none>";
        QTest::newRow("false") << "false"
                               << "<none>";
        QTest::newRow("empty list") << "[]"
                                    << "<none>";
        QTest::newRow("map") << "{A: 'x'}"
                             << "<none>";
    }

    void storedAnswers()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        // The QFETCH variable named stored hides the method, so the call needs this->.
        QCOMPARE(this->stored(stored).textOr(QStringLiteral("<none>")), text);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVariantList>("starts");

        QTest::newRow("empty") << "" << 1 << QVariantList { 0 };
        QTest::newRow("one line") << "a" << 1 << QVariantList { 0 };
        // The break is at index 1, so a second, empty line starts at 2, one past the last
        // character. Code that takes the character at a line start must allow for this.
        QTest::newRow("final line break") << "a\n" << 2 << QVariantList { 0, 2 };
        // Breaks at 1 and 2 put the line starts at 0, 2 and 3; the middle line is empty but still
        // counted.
        QTest::newRow("empty line inside") << "a\n\nb" << 3 << QVariantList { 0, 2, 3 };
    }

    void lines()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QVariantList, starts);
        QCOMPARE(QuestionSupport::lineCount(text), count);
        QCOMPARE(QuestionSupport::lineStarts(text), starts);
        // The three functions must agree on what a line is, or line numbers would drift from the
        // text beside them.
        QCOMPARE(QuestionSupport::lines(text).size(), count);
    }

    // What a text field holds once given a text, read as typed: only paragraph breaks turn into
    // "\n", and they are all the field can make of "\r\n", a lone "\r" or a U+2029.
    void fieldText_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("held");

        QTest::newRow("no-break space") << QStringLiteral("a\u00a0b") << QStringLiteral("a\u00a0b");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\u2028b");
        QTest::newRow("byte order mark") << QStringLiteral("\ufeffa") << QStringLiteral("\ufeffa");
        QTest::newRow("line breaks") << QStringLiteral("a\n\nb\n") << QStringLiteral("a\n\nb\n");
        // The pair counts as one break: four characters become three. Replacing "\r" and "\n"
        // separately would give "a\n\nb" and a spurious empty line.
        QTest::newRow("CRLF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\nb");
    }

    void fieldText()
    {
        QFETCH(QString, given);
        QFETCH(QString, held);
        QCOMPARE(QuestionSupport::fieldText(given), held);
        // A null field reads as an empty text.
        QCOMPARE(QuestionSupport::typedText(nullptr), QString());
    }

    // One level of a template's indentation: its narrowest indent by spaces, else 4.
    void indentWidth_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("width");
        QTest::newRow("four spaces") << "def f():\n    pass" << 4;
        // Indents of 2 and 4 give 2, the smaller.
        QTest::newRow("two spaces") << "if x:\n  y\n    z" << 2;
        // Indents of 8 and then 4 give 4, so the search cannot stop at the first indented line.
        QTest::newRow("narrowest, not first") << "a\n        b\n    c" << 4;
        QTest::newRow("no indentation") << "print(1)" << 4;
        QTest::newRow("empty") << "" << 4;
        // The middle line holds a single space; were it counted, the width would be 1.
        QTest::newRow("blank lines do not count") << "a\n \n    b" << 4;
        QTest::newRow("tabs") << "a\n\tb" << 4;
        // A lone indent of 12 gives 4, so the narrowest indent is not returned as it is when it is
        // this wide.
        QTest::newRow("wider than a level") << "a\n            b" << 4;
    }

    void indentWidth()
    {
        QFETCH(QString, code);
        QFETCH(int, width);
        QCOMPARE(QuestionSupport::indentWidth(code), width);
    }

    void languageBadge()
    {
        QCOMPARE(QuestionSupport::languageBadge(QStringLiteral("python")), QStringLiteral("PYTHON"));
        QCOMPARE(QuestionSupport::languageBadge(QString()), QStringLiteral("TEXT"));
    }

    // Labels lose their markup; only the four exact words affirm.
    void trueFalseLabels_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("affirmative");

        for (const char* word : { "Vrai", "True", "Yes", "Oui" })
            QTest::addRow("%s", word) << word << word << true;
        QTest::newRow("markup") << "<p>Vrai</p>"
                                << "Vrai" << true;
        QTest::newRow("lower case") << "vrai"
                                    << "vrai" << false;
        QTest::newRow("upper case") << "OUI"
                                    << "OUI" << false;
        QTest::newRow("another word") << "Correct"
                                      << "Correct" << false;
        QTest::newRow("negative") << "Faux"
                                  << "Faux" << false;
    }

    void trueFalseLabels()
    {
        QFETCH(QString, choice);
        QFETCH(QString, label);
        QFETCH(bool, affirmative);
        QCOMPARE(QuestionSupport::plainText(choice), label);
        // Takes the label, not the raw choice: "<p>Vrai</p>" affirms because its markup is gone
        // before the comparison.
        QCOMPARE(QuestionSupport::isAffirmative(label), affirmative);
    }

    void trueFalseChoices()
    {
        const QStringList defaults { QStringLiteral("Vrai"), QStringLiteral("Faux") };
        QCOMPARE(QuestionSupport::trueFalseChoices({}), defaults);
        // A single choice cannot make a true/false question, so the defaults replace it whole
        // instead of filling in the second.
        QCOMPARE(QuestionSupport::trueFalseChoices({ QStringLiteral("Oui") }), defaults);
        QCOMPARE(QuestionSupport::trueFalseChoices({ QStringLiteral("Oui"), QStringLiteral("Non") }),
            (QStringList { QStringLiteral("Oui"), QStringLiteral("Non") }));
    }

    // A matching answer is read from the stored script value in its order, and reported as a
    // list of {left, right} in that order; a change gives a new answer and leaves the old one.
    void matchesKeepTheirOrder()
    {
        // C is dropped because its partner is a number, not a text; B stays ahead of A.
        const MatchingAnswer stored = matchingAnswer(QStringLiteral("{B: 'y', A: 'x', C: 3}"));
        QCOMPARE(reported(stored), QStringLiteral(R"([{"left":"B","right":"y"},{"left":"A","right":"x"}])"));
        // A text that merely contains the JSON of a map is still a text, and gives no matches.
        QCOMPARE(reported(matchingAnswer(QStringLiteral("'{\"A\":\"x\"}'"))), QStringLiteral("[]"));

        const MatchingAnswer matches
            = matchingAnswer(QStringLiteral("[{left: 'A', right: 'x'}, {left: 'B', right: 'y'}]"));
        // A holds x and B holds y. Giving x to B hands y to A, and both entries keep their places.
        QCOMPARE(reported(matches.withMatch(QStringLiteral("B"), QStringLiteral("x"))),
            QStringLiteral(R"([{"left":"A","right":"y"},{"left":"B","right":"x"}])"));
        QCOMPARE(reported(matches), QStringLiteral(R"([{"left":"A","right":"x"},{"left":"B","right":"y"}])"));
        QCOMPARE(matches.counter(3), QStringLiteral("2/3"));
    }

    // Left texts that look like whole numbers stay in the order the matches were made, also
    // once reported and read back.
    void numericLeftTextsKeepTheirOrder()
    {
        MatchingAnswer matches = StoredAnswer().matching();
        for (const char* left : { "10", "2", "1" })
            matches = matches.withMatch(QLatin1String(left), QStringLiteral("r") + QLatin1String(left));
        QCOMPARE(reported(matches),
            QStringLiteral(R"([{"left":"10","right":"r10"},{"left":"2","right":"r2"},{"left":"1","right":"r1"}])"));
        // The reported JSON is itself a valid script expression, so it can be read back the way a
        // stored answer is. A map would not do here: script objects list whole-number keys in
        // ascending order, 1, 2, 10.
        QVERIFY(matches.sameAs(matchingAnswer(json(_engine.toScriptValue(matches.pairs())))));
        QCOMPARE(matches.partnerIndex(QStringLiteral("2"), { QStringLiteral("r1"), QStringLiteral("r2") }), 1);
    }

    void sameMatches_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");

        QTest::newRow("equal") << "{A: 'x', B: 'y'}"
                               << "{A: 'x', B: 'y'}" << true;
        // Order is part of the answer, so the same pairs in another order are a different one.
        QTest::newRow("other order") << "{A: 'x', B: 'y'}"
                                     << "{B: 'y', A: 'x'}" << false;
        QTest::newRow("other partner") << "{A: 'x'}"
                                       << "{A: 'y'}" << false;
        QTest::newRow("one more entry") << "{A: 'x'}"
                                        << "{A: 'x', B: 'y'}" << false;
        QTest::newRow("nothing is empty") << "{}"
                                          << "undefined" << true;
    }

    void sameMatches()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QCOMPARE(matchingAnswer(first).sameAs(matchingAnswer(second)), same);
    }

    // The selector shows a partner only when it is one of the offered texts.
    void partnerIndex()
    {
        const MatchingAnswer matches = matchingAnswer(QStringLiteral("{A: 'x', B: 'gone'}"));
        const QStringList options { QStringLiteral("y"), QStringLiteral("x") };
        QCOMPARE(matches.partnerIndex(QStringLiteral("A"), options), 1);
        // -1 covers both a partner that is not offered (B) and no partner at all (C). Only
        // isMatched and partnerOf tell them apart, so an empty selector does not prove an
        // unmatched item.
        QCOMPARE(matches.partnerIndex(QStringLiteral("B"), options), -1);
        QCOMPARE(matches.partnerIndex(QStringLiteral("C"), options), -1);
        QVERIFY(matches.isMatched(QStringLiteral("B")));
        QVERIFY(!matches.isMatched(QStringLiteral("C")));
        QCOMPARE(matches.partnerOf(QStringLiteral("B")), QStringLiteral("gone"));
        QCOMPARE(matches.partnerOf(QStringLiteral("C")), QString());
    }

    // What each card of a choice list reads: its text as given, the label without markup, whether
    // it is the stored answer (its exact text, nothing else) and whether the label affirms.
    void choiceListRoles_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<bool>>("chosen");

        QTest::newRow("nothing stored") << "undefined" << QList<bool> { false, false, false };
        QTest::newRow("the text with its markup") << "'<b>Vrai</b>'" << QList<bool> { true, false, false };
        QTest::newRow("the label alone") << "'Vrai'" << QList<bool> { false, false, false };
        QTest::newRow("another kind of value") << "0" << QList<bool> { false, false, false };
        QTest::newRow("the last choice") << "'Peut-être'" << QList<bool> { false, false, true };
    }

    void choiceListRoles()
    {
        QFETCH(QString, answer);
        QFETCH(QList<bool>, chosen);
        korvane::ChoiceListModel model;
        model.setChoices({ QStringLiteral("<b>Vrai</b>"), QStringLiteral("Faux"), QStringLiteral("Peut-être") });
        // Attached after setChoices, so that only signals from setting the answer are counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setAnswer(stored(answer));
        const QHash<int, QByteArray> roles = model.roleNames();
        // Finds the role number by its name. QHash::key gives 0 for an unknown name, so a renamed
        // role would read role 0 and show up as a wrong value, not as a lookup error.
        const auto role = [&](const char* name) { return roles.key(name); };
        QCOMPARE(model.rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model.data(model.index(row), role("chosen")).toBool(), chosen.at(row));
        QCOMPARE(model.data(model.index(0), role("choiceText")).toString(), QStringLiteral("<b>Vrai</b>"));
        QCOMPARE(model.data(model.index(0), role("label")).toString(), QStringLiteral("Vrai"));
        QVERIFY(model.data(model.index(0), role("affirmative")).toBool());
        QVERIFY(!model.data(model.index(1), role("affirmative")).toBool());
        // A new answer changes the chosen cards only; the same answer again changes nothing.
        QCOMPARE(changed.size(), answer == QLatin1String("undefined") ? 0 : 1);
        // This is an equal answer parsed afresh, so the model has to compare values to stay
        // silent. The rows "'Vrai'" and "0" expect one signal from the first call even though no
        // card ends up chosen.
        model.setAnswer(stored(answer));
        QCOMPARE(changed.size(), answer == QLatin1String("undefined") ? 0 : 1);
    }

    void shuffledRightOptionsFromTheQuestion()
    {
        QStringList options
            = QuestionSupport::shuffledRightOptions({ QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("y") });
        // The order is random, so the lists are compared sorted. Both y entries must survive,
        // since two left items may share a right text.
        options.sort();
        QCOMPARE(options, (QStringList { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("y") }));
    }
};

// Creates a QCoreApplication before the test object, whose script engine needs one. No GUI
// application exists, so tests that open windows do not belong here.
QTEST_GUILESS_MAIN(QuestionSupportTest)
#include "question_support_test.moc"
