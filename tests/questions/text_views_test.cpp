// Text and code questions on screen: the field keeps the student's caret and selection while the
// owner passes back what was reported, and the code editor numbers every line beside it.
#include "answer_view_harness.h"
#include "naughty_answers.h"
#include "questions/views/question_support.h"
#include "support/test_main.h"

#include <QFontMetricsF>
#include <QQuickTextDocument>

using korvane::Json;
using korvane::QuestionSupport;
using korvane::test::AnswerViewHarness;
using korvane::test::countPixels;
using korvane::test::sceneRect;

Q_DECLARE_METATYPE(korvane::Json)

namespace {

const char* const kShortAnswer = R"json({"type":"short_answer"})json";
const char* const kCoding = R"json({"type":"coding","options":{"template":"# code"}})json";

// A text as the owner stores it: a JSON string.
QString jsonText(const QString& text)
{
    return QString::fromStdString(Json(text.toStdString()).dump());
}

// What the field holds, as the student typed it.
QString typedIn(QQuickItem* field)
{
    return QuestionSupport::typedText(field->property("textDocument").value<QQuickTextDocument*>());
}

// Both text fields, each row once per field: the question and the field's name.
void addPerField(const char* name, const std::function<void(QTestData&)>& columns)
{
    columns(
        QTest::addRow("short answer, %s", name) << QString::fromLatin1(kShortAnswer) << QStringLiteral("answerField"));
    columns(QTest::addRow("code, %s", name) << QString::fromLatin1(kCoding) << QStringLiteral("codeField"));
}

// Gives the field the keyboard, as a click on it does.
QQuickItem* focusField(const AnswerViewHarness& owner, const QString& name)
{
    owner.view.window->requestActivate();
    if (!QTest::qWaitForWindowActive(owner.view.window))
        return nullptr;
    QQuickItem* field = owner.item(name);
    owner.click(field);
    return field->hasActiveFocus() ? field : nullptr;
}

// Typing on the keyboard, one key after the other (ASCII text).
void typeText(QWindow* window, const QString& text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

// The first row of each band of rows holding pixels lighter than the dark panel, in `column`;
// gaps of a few rows inside a glyph do not split its band.
QList<int> inkRunTops(const QImage& image, const QRect& column)
{
    QList<int> tops;
    int lastInk = -100;
    for (int y = column.top(); y <= column.bottom(); ++y) {
        bool ink = false;
        for (int x = column.left(); x <= column.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) > 80;
        if (!ink)
            continue;
        if (y - lastInk > 4)
            tops.append(y);
        lastInk = y;
    }
    return tops;
}

} // namespace

class TextViewsTest : public QObject {
    Q_OBJECT

private slots:
    // The stored text is shown; every edit reports the whole text, erasing it all reports "".
    void shortAnswerReportsTheWholeText()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kShortAnswer), QStringLiteral("\"Paris\"")), qPrintable(owner.view.warnings()));
        QQuickItem* field = focusField(owner, QStringLiteral("answerField"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("Paris"));
        QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("Tapez votre réponse ici..."));
        owner.settle();
        QCOMPARE(owner.reports(), QStringList {});

        field->setProperty("cursorPosition", 5);
        typeText(owner.view.window, QStringLiteral("!"));
        QCOMPARE(owner.reports(), QStringList { QStringLiteral("\"Paris!\"") });

        QTest::keyClick(owner.view.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(owner.view.window, Qt::Key_Backspace);
        QCOMPARE(owner.reports(), (QStringList { QStringLiteral("\"Paris!\""), QStringLiteral("\"\"") }));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // The same text passed back keeps the caret and the selection; another text replaces the
    // field's, caret at its end, nothing selected, and is not reported back.
    void shortAnswerKeepsCaretAndSelection()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kShortAnswer)), qPrintable(owner.view.warnings()));
        QQuickItem* field = focusField(owner, QStringLiteral("answerField"));
        QVERIFY(field);
        typeText(owner.view.window, QStringLiteral("Bonjour le monde"));
        QCOMPARE(owner.reports().constLast(), QStringLiteral("\"Bonjour le monde\""));
        const qsizetype reported = owner.reports().size();

        QMetaObject::invokeMethod(field, "select", Q_ARG(int, 8), Q_ARG(int, 10));
        owner.store(QStringLiteral("\"Bonjour le monde\""));
        QCOMPARE(field->property("selectionStart").toInt(), 8);
        QCOMPARE(field->property("selectionEnd").toInt(), 10);
        QCOMPARE(field->property("cursorPosition").toInt(), 10);

        QMetaObject::invokeMethod(field, "select", Q_ARG(int, 3), Q_ARG(int, 3));
        owner.store(QStringLiteral("\"Bonjour le monde\""));
        QCOMPARE(field->property("cursorPosition").toInt(), 3);

        owner.store(QStringLiteral("\"Salut\""));
        QCOMPARE(field->property("text").toString(), QStringLiteral("Salut"));
        QCOMPARE(field->property("cursorPosition").toInt(), 5);
        QCOMPARE(field->property("selectedText").toString(), QString());
        QCOMPARE(owner.reports().size(), reported);

        // Nothing stored counts as the empty text.
        owner.store(QString());
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(owner.reports().size(), reported);
    }

    // Enter starts a new line; the field grows line by line up to six, then scrolls inside.
    void shortAnswerGrowsToSixLines()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kShortAnswer)), qPrintable(owner.view.warnings()));
        QVERIFY(focusField(owner, QStringLiteral("answerField")));
        QList<qreal> heights { owner.widget()->height() };
        for (int line = 2; line <= 8; ++line) {
            QTest::keyClick(owner.view.window, Qt::Key_Return);
            typeText(owner.view.window, QStringLiteral("ligne"));
            heights.append(owner.widget()->height());
        }
        QCOMPARE(owner.reports().constLast(),
            QStringLiteral("\"\\nligne\\nligne\\nligne\\nligne\\nligne\\nligne\\nligne\""));
        for (int i = 1; i < 6; ++i)
            QVERIFY2(heights.at(i) > heights.at(i - 1) + 10, qPrintable(QString::number(i)));
        QCOMPARE(heights.at(6), heights.at(5));
        QCOMPARE(heights.at(7), heights.at(5));
        QVERIFY(owner.item(QStringLiteral("answerField"))->height() > heights.at(5));
        owner.grab(QStringLiteral("short_answer_six_lines.png"));
    }

    // What the student types is reported character for character, and the owner's pass-back
    // of each report leaves the field as typed: nothing turns into its plain-text look-alike.
    void typingReportsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        for (const korvane::test::NaughtyAnswer& answer : korvane::test::naughtyAnswers())
            addPerField(answer.name, [&](QTestData& row) { row << answer.typed << answer.stored; });
    }

    void typingReportsWhatWasTyped()
    {
        QFETCH(QString, question);
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        AnswerViewHarness owner;
        QVERIFY2(
            owner.open(Json::parse(question.toStdString()), QStringLiteral("\"\"")), qPrintable(owner.view.warnings()));
        owner.settle();
        QQuickItem* field = focusField(owner, fieldName);
        QVERIFY(field);
        korvane::test::typeOnKeyboard(owner.view.window, typed);
        QVERIFY(!owner.reports().isEmpty());
        QCOMPARE(owner.reports().constLast(), jsonText(stored));
        QCOMPARE(typedIn(field), stored);
        QCOMPARE(field->property("cursorPosition").toInt(), stored.size());
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // Enter and Shift+Enter, on either key, replace the selection with one line break, in one
    // report; the field would make Shift+Enter a line separator (U+2028) of its own.
    void everyEnterStartsALine_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const auto keys = { std::tuple { "Return", Qt::Key_Return, Qt::KeyboardModifiers() },
            std::tuple { "Shift+Return", Qt::Key_Return, Qt::KeyboardModifiers(Qt::ShiftModifier) },
            std::tuple { "keypad Enter", Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier) },
            std::tuple { "Shift+keypad Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier } };
        for (const auto& [name, key, modifiers] : keys)
            addPerField(name, [&](QTestData& row) { row << int(key) << int(modifiers); });
    }

    void everyEnterStartsALine()
    {
        QFETCH(QString, question);
        QFETCH(QString, fieldName);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(question.toStdString()), QStringLiteral("\"a\u00a0b c\"")),
            qPrintable(owner.view.warnings()));
        owner.settle();
        QQuickItem* field = focusField(owner, fieldName);
        QVERIFY(field);
        QMetaObject::invokeMethod(field, "select", Q_ARG(int, 2), Q_ARG(int, 4));
        QTest::keyClick(owner.view.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(owner.reports(), QStringList { jsonText(QStringLiteral("a\u00a0\nc")) });
        QCOMPARE(field->property("cursorPosition").toInt(), 3);
        QCOMPARE(field->property("lineCount").toInt(), 2);
        typeText(owner.view.window, QStringLiteral("x"));
        QCOMPARE(owner.reports().constLast(), jsonText(QStringLiteral("a\u00a0\nxc")));
    }

    // A stored answer is shown without being reported, in whatever form the field holds it (a
    // "\r\n" as one line break), also when the owner passes it back; the caret and selection
    // stay. The student's first edit then reports the field's text as it reads.
    void showingAStoredAnswerReportsNothing_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("edited");
        // Typed rows: the stored text. Then texts no keyboard gives, kept until the student edits.
        for (const korvane::test::NaughtyAnswer& answer : korvane::test::naughtyAnswers())
            addPerField(answer.name, [&](QTestData& row) { row << answer.stored << answer.stored + QLatin1Char('!'); });
        addPerField("CRLF line breaks",
            [](QTestData& row) { row << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n!"); });
        addPerField("lone CR", [](QTestData& row) { row << QStringLiteral("a\rb") << QStringLiteral("a\nb!"); });
        addPerField("paragraph separator",
            [](QTestData& row) { row << QStringLiteral("a\u2029b") << QStringLiteral("a\nb!"); });
    }

    void showingAStoredAnswerReportsNothing()
    {
        QFETCH(QString, question);
        QFETCH(QString, fieldName);
        QFETCH(QString, stored);
        QFETCH(QString, edited);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(question.toStdString()), jsonText(stored)), qPrintable(owner.view.warnings()));
        owner.settle();
        QQuickItem* field = owner.item(fieldName);
        QCOMPARE(owner.reports(), QStringList {});
        QCOMPARE(typedIn(field), QuestionSupport::fieldText(stored));

        QMetaObject::invokeMethod(field, "select", Q_ARG(int, 0), Q_ARG(int, 1));
        owner.store(jsonText(stored));
        owner.settle();
        QCOMPARE(owner.reports(), QStringList {});
        QCOMPARE(field->property("selectionStart").toInt(), 0);
        QCOMPARE(field->property("selectionEnd").toInt(), 1);

        QVERIFY(focusField(owner, fieldName));
        field->setProperty("cursorPosition", field->property("length").toInt());
        typeText(owner.view.window, QStringLiteral("!"));
        QCOMPARE(owner.reports(), QStringList { jsonText(edited) });
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // The situation in its panel, the question (an empty one still takes its line) and the field.
    void scenario()
    {
        AnswerViewHarness owner;
        QVERIFY2(
            owner.open(Json::parse(
                R"json({"type":"scenario","options":{"scenario":"Le serveur <i>r\u00e9pond</i> lentement.","sub_question":""}})json")),
            qPrintable(owner.view.warnings()));
        QVERIFY(owner.item(QStringLiteral("scenarioText"))->property("markup").toBool());
        QQuickItem* subQuestion = owner.item(QStringLiteral("subQuestion"));
        QVERIFY(subQuestion->height() > 10);
        QVERIFY(sceneRect(subQuestion).top() > sceneRect(owner.item(QStringLiteral("scenarioPanel"))).bottom());
        QVERIFY(sceneRect(owner.item(QStringLiteral("answerField"))).top() > sceneRect(subQuestion).bottom());

        QVERIFY(focusField(owner, QStringLiteral("answerField")));
        typeText(owner.view.window, QStringLiteral("Le cache"));
        QCOMPARE(owner.reports().constLast(), QStringLiteral("\"Le cache\""));
        owner.grab(QStringLiteral("scenario_answered.png"));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // The editor shows the stored text, or the starting code when there is none; the exam screen
    // stores the starting code itself (defaultAnswerFor), so nothing is reported until an edit.
    void codingStartingCode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("reports");

        QTest::newRow("first showing") << ""
                                       << "print(1)" << QStringList {};
        QTest::newRow("stored number") << "3"
                                       << "print(1)" << QStringList {};
        QTest::newRow("stored answer") << "\"print(2)\""
                                       << "print(2)" << QStringList {};
        QTest::newRow("stored empty text") << "\"\""
                                           << "" << QStringList {};
    }

    void codingStartingCode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QStringList, reports);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(R"json({"type":"coding","options":{"template":"print(1)"}})json"), stored),
            qPrintable(owner.view.warnings()));
        QCOMPARE(owner.reports(), QStringList {});
        owner.settle();
        QCOMPARE(owner.reports(), reports);
        QCOMPARE(owner.item(QStringLiteral("codeField"))->property("text").toString(), shown);
        QCOMPARE(owner.item(QStringLiteral("languageBadge"))->property("text").toString(), QStringLiteral("TEXT"));
    }

    void codingLanguageBadge_data()
    {
        QTest::addColumn<Json>("language");
        QTest::addColumn<QString>("badge");

        QTest::newRow("named") << Json("python") << "PYTHON";
        QTest::newRow("not text") << Json(5) << "TEXT";
    }

    void codingLanguageBadge()
    {
        QFETCH(Json, language);
        QFETCH(QString, badge);
        AnswerViewHarness owner;
        Json question = Json::parse(R"json({"type":"debugging","options":{"code":"x = 1"}})json");
        question["options"]["language"] = language;
        QVERIFY2(owner.open(question), qPrintable(owner.view.warnings()));
        QCOMPARE(owner.item(QStringLiteral("languageBadge"))->property("text").toString(), badge);
    }

    // Edits report the whole text and add their line numbers; the owner's different text puts
    // the caret at its end.
    void codingEdits()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(
                     R"json({"type":"coding","options":{"template":"def f():\n    pass","language":"python"}})json")),
            qPrintable(owner.view.warnings()));
        owner.settle();
        QQuickItem* field = focusField(owner, QStringLiteral("codeField"));
        QVERIFY(field);
        QVERIFY(owner.item(QStringLiteral("lineNumber2")));
        QVERIFY(!owner.item(QStringLiteral("lineNumber3")));

        field->setProperty("cursorPosition", field->property("length").toInt());
        QTest::keyClick(owner.view.window, Qt::Key_Return);
        typeText(owner.view.window, QStringLiteral("x"));
        QCOMPARE(owner.reports().constLast(), QStringLiteral("\"def f():\\n    pass\\nx\""));
        QTRY_VERIFY(owner.item(QStringLiteral("lineNumber3")));
        QCOMPARE(owner.widget()->property("lineCount").toInt(), 3);

        owner.store(QStringLiteral("\"y = 2\""));
        QCOMPARE(field->property("text").toString(), QStringLiteral("y = 2"));
        QCOMPARE(field->property("cursorPosition").toInt(), 5);
        QTRY_VERIFY(!owner.item(QStringLiteral("lineNumber2")));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // Tab and Shift+Tab leave a text field and type nothing; in the code editor they indent and
    // outdent the caret's line or the selected lines by the template's indentation, until Escape:
    // the Tab after it leaves. Keys: space-separated, "Tab", "Backtab", "Escape" or one letter.
    void tabKeys_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("focused");
        const QString shortAnswer = QString::fromLatin1(kShortAnswer);
        const QString scenario
            = QStringLiteral(R"json({"type":"scenario","options":{"scenario":"S","sub_question":"Q"}})json");
        const QString code = QStringLiteral(R"json({"type":"coding","options":{"template":"def f():\n    pass"}})json");
        const QString twoSpaces = QStringLiteral(R"json({"type":"coding","options":{"template":"if x:\n  y"}})json");
        QTest::newRow("short answer, Tab") << shortAnswer << "answerField"
                                           << "abc" << 3 << 3 << "Tab"
                                           << "abc"
                                           << "focusAfter";
        QTest::newRow("short answer, Shift+Tab") << shortAnswer << "answerField"
                                                 << "abc" << 1 << 1 << "Backtab"
                                                 << "abc"
                                                 << "focusBefore";
        QTest::newRow("scenario, Tab") << scenario << "answerField"
                                       << "abc" << 3 << 3 << "Tab"
                                       << "abc"
                                       << "focusAfter";
        QTest::newRow("scenario, Shift+Tab") << scenario << "answerField"
                                             << "abc" << 0 << 0 << "Backtab"
                                             << "abc"
                                             << "focusBefore";
        QTest::newRow("code, Tab indents the caret's line") << code << "codeField"
                                                            << "def f():\nreturn 1" << 13 << 13 << "Tab"
                                                            << "def f():\n    return 1"
                                                            << "codeField";
        QTest::newRow("code, Tab indents each selected line") << code << "codeField"
                                                              << "a\nb\nc" << 0 << 3 << "Tab"
                                                              << "    a\n    b\nc"
                                                              << "codeField";
        QTest::newRow("code, a selection ending at a line start leaves that line") << code << "codeField"
                                                                                   << "a\nb\nc" << 0 << 2 << "Tab"
                                                                                   << "    a\nb\nc"
                                                                                   << "codeField";
        QTest::newRow("code, Shift+Tab takes one level off") << code << "codeField"
                                                             << "        a\n  b\nc" << 0 << 13 << "Backtab"
                                                             << "    a\nb\nc"
                                                             << "codeField";
        QTest::newRow("code, the template's own indentation") << twoSpaces << "codeField"
                                                              << "if x:\ny" << 7 << 7 << "Tab"
                                                              << "if x:\n  y"
                                                              << "codeField";
        QTest::newRow("code, Escape then Tab leaves") << code << "codeField"
                                                      << "a" << 1 << 1 << "Escape Tab"
                                                      << "a"
                                                      << "focusAfter";
        QTest::newRow("code, Escape then Shift+Tab leaves") << code << "codeField"
                                                            << "a" << 1 << 1 << "Escape Backtab"
                                                            << "a"
                                                            << "focusBefore";
        QTest::newRow("code, a key between Escape and Tab") << code << "codeField"
                                                            << "a" << 1 << 1 << "Escape x Tab"
                                                            << "    ax"
                                                            << "codeField";
    }

    void tabKeys()
    {
        QFETCH(QString, question);
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        QFETCH(QString, focused);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(question.toStdString()), jsonText(text)), qPrintable(owner.view.warnings()));
        owner.settle();
        QQuickItem* field = focusField(owner, fieldName);
        QVERIFY(field);
        QVERIFY(QMetaObject::invokeMethod(field, "select", Q_ARG(int, selectionStart), Q_ARG(int, selectionEnd)));
        const QStringList before = owner.reports();
        for (const QString& key : keys.split(QLatin1Char(' '))) {
            if (key == QLatin1String("Tab"))
                QTest::keyClick(owner.view.window, Qt::Key_Tab);
            else if (key == QLatin1String("Backtab"))
                QTest::keyClick(owner.view.window, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (key == QLatin1String("Escape"))
                QTest::keyClick(owner.view.window, Qt::Key_Escape);
            else
                typeText(owner.view.window, key);
        }
        QTRY_COMPARE(owner.view.window->activeFocusItem(), owner.item(focused));
        QCOMPARE(typedIn(field), after);
        if (after == text)
            QCOMPARE(owner.reports(), before);
        else
            QCOMPARE(owner.reports().constLast(), jsonText(after));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // A stored text replacing the starting code before any edit, as a restored draft can: the
    // field takes it whole, with nothing left of the old text's caret.
    void codingTakesTheOwnersTextBeforeAnyEdit()
    {
        AnswerViewHarness owner;
        QVERIFY(
            owner.open(Json::parse(R"json({"type":"coding","options":{"template":"def f(x):\n    return x\n"}})json")));
        owner.settle();
        owner.store(QStringLiteral("\"reponse 1\""));
        owner.settle();
        QQuickItem* field = owner.item(QStringLiteral("codeField"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("reponse 1"));
        QCOMPARE(field->property("cursorPosition").toInt(), 9);
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // Reached by Tab, the code editor draws the ring around its own field, the part a screen
    // reader knows as the editor: white and dark indigo bands all round it, on the dark panel,
    // clear of the code and the caret by a gap of the panel's own colour.
    void codingFocusRingAroundTheField()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kCoding)), qPrintable(owner.view.warnings()));
        QQuickWindow* window = owner.view.window;
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        owner.item(QStringLiteral("focusBefore"))->forceActiveFocus();
        QQuickItem* field = owner.item(QStringLiteral("codeField"));
        field->setProperty("cursorVisible", false);
        owner.settle();
        const QImage before = owner.grab(QStringLiteral("coding_unfocused.png"));

        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(field->hasActiveFocus());
        owner.settle();
        const QImage focused = owner.grab(QStringLiteral("coding_focused.png"));
        focused.save(QStringLiteral("/tmp/coding-focused.png"));
        before.save(QStringLiteral("/tmp/coding-unfocused.png"));

        // The gap between the field and the ring, then the ring's two bands.
        constexpr int kGap = 6;
        constexpr int kReach = kGap + 4;
        const QRect fieldRect = sceneRect(field).toRect();
        for (const QRect& gap : { QRect(fieldRect.left() - kGap + 1, fieldRect.top(), kGap - 1, fieldRect.height()),
                 QRect(fieldRect.left(), fieldRect.top() - kGap + 1, fieldRect.width(), kGap - 1) }) {
            int touched = 0;
            for (int y = gap.top(); y <= gap.bottom(); ++y) {
                for (int x = gap.left(); x <= gap.right(); ++x)
                    touched += focused.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
            }
            QVERIFY2(touched == 0, qPrintable(QStringLiteral("%1 pixels of the gap changed").arg(touched)));
        }
        const QRect own = fieldRect.adjusted(-kReach, -kReach, kReach, kReach);
        int changed = 0;
        for (int y = own.top(); y <= own.bottom(); ++y) {
            for (int x = own.left(); x <= own.right(); ++x)
                changed += focused.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
        }
        const int perimeter = own.width() + own.height();
        QVERIFY2(changed >= 2 * perimeter, qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(2 * perimeter)));
        QVERIFY(countPixels(focused, own, Qt::white, 8) >= 2 * perimeter);
        QVERIFY(countPixels(focused, own, QColor(0x31, 0x2E, 0x81), 24) >= 2 * perimeter);
    }

    // Every number stands beside the first row of its line, a long line wrapping over several
    // rows included, whether the code came so or the student typed the long line: the numbers and
    // the code start their ink on the same pixel rows.
    void codingGutterFollowsTheLines_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("typed");
        QString longLine;
        for (int i = 0; i < 40; ++i)
            longLine += QStringLiteral("22 ");
        QTest::newRow("given") << QStringLiteral("11\n%1\n\n44\n55").arg(longLine) << QString();
        QTest::newRow("typed") << QStringLiteral("11\n\n\n44\n55") << longLine;
    }

    void codingGutterFollowsTheLines()
    {
        QFETCH(QString, given);
        QFETCH(QString, typed);
        AnswerViewHarness owner;
        Json question = Json::parse(R"json({"type":"coding","options":{"template":""}})json");
        question["options"]["template"] = given.toStdString();
        QVERIFY2(owner.open(question), qPrintable(owner.view.warnings()));
        owner.settle();
        if (!typed.isEmpty()) {
            QQuickItem* field = focusField(owner, QStringLiteral("codeField"));
            QVERIFY(field);
            field->setProperty("cursorPosition", 3); // the start of the second line
            typeText(owner.view.window, typed);
            // Without its focus ring, whose outline would read as rows of ink.
            field->setFocus(false);
            owner.settle();
        }
        const QImage image = owner.grab(QStringLiteral("coding_gutter.png"));

        const QRect gutter = sceneRect(owner.item(QStringLiteral("gutter"))).toRect();
        const QRect field = sceneRect(owner.item(QStringLiteral("codeField"))).toRect();
        const QList<int> numbers
            = inkRunTops(image, QRect(gutter.left() + 4, field.top(), gutter.width() - 8, field.height()));
        const QList<int> rows = inkRunTops(image, QRect(field.left(), field.top(), 24, field.height()));
        // Rows with ink: 11, two rows of 22, 44, 55 (line 3 is empty).
        QCOMPARE(numbers.size(), 5);
        QCOMPARE(rows.size(), 5);
        const auto beside = [](int number, int row) { return std::abs(number - row) <= 1; };
        QVERIFY2(
            beside(numbers.at(0), rows.at(0)), qPrintable(QStringLiteral("%1 %2").arg(numbers.at(0)).arg(rows.at(0))));
        QVERIFY(beside(numbers.at(1), rows.at(1)));
        QVERIFY(numbers.at(2) > rows.at(2) + 10);
        QVERIFY(beside(numbers.at(3), rows.at(3)));
        QVERIFY(beside(numbers.at(4), rows.at(4)));
        // Both spaced at one and a half times the line height of "Courier New" 13 px.
        const QFont font = owner.item(QStringLiteral("codeField"))->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Courier New"));
        QCOMPARE(font.pixelSize(), 13);
        QVERIFY(std::abs(rows.at(4) - rows.at(3) - QFontMetricsF(font).height() * 1.5) <= 1.5);
    }

    // What the student types is drawn as typed: no ligature of the font makes " -> " an arrow.
    void fieldsWithoutLigatures_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fieldName");
        addPerField("verbatim", [](QTestData&) {});
    }

    void fieldsWithoutLigatures()
    {
        QFETCH(QString, question);
        QFETCH(QString, fieldName);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(question.toStdString()), QStringLiteral("\"f -> g\"")),
            qPrintable(owner.view.warnings()));
        const QFont font = owner.item(fieldName)->property("font").value<QFont>();
        QVERIFY(!korvane::test::shapesIntoOtherGlyphs(font, QStringLiteral(" -> ")));
    }
};

KORVANE_TEST_MAIN(TextViewsTest)
#include "text_views_test.moc"
