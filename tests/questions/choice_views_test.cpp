// Choice questions on screen: multiple choice, true/false and code tracing, answered by a tap.
#include "answer_view_harness.h"
#include "support/test_main.h"

using korvane::Json;
using korvane::test::AnswerViewHarness;
using korvane::test::countPixels;
using korvane::test::sceneRect;

// Lets a Json value travel through the QVariant-based columns of the data-driven tests below, in
// addColumn<Json> and QFETCH.
Q_DECLARE_METATYPE(korvane::Json)

namespace {

// Reads the colour through Qt's property system, so the test needs no C++ type for the card. The
// card and its background must exist: the pointers are followed unchecked.
QColor fillOf(QQuickItem* card)
{
    return card->property("background").value<QQuickItem*>()->property("color").value<QColor>();
}

// The border is a grouped property, an object of its own on the background, hence the extra hop
// before its width.
int borderWidthOf(QQuickItem* card)
{
    return card->property("background")
        .value<QQuickItem*>()
        ->property("border")
        .value<QObject*>()
        ->property("width")
        .toInt();
}

// The card at a zero-based index, found by object name. Past the last card it gives null, which
// trueFalse() uses to check that there are no more cards than labels.
QQuickItem* choice(const AnswerViewHarness& owner, int index)
{
    return owner.item(QStringLiteral("choice%1").arg(index));
}

const QColor kWhite(Qt::white);
// Blue fills the chosen card in multiple choice and tracing. True/false takes the pale green or
// red instead, with the stronger green or red for the chosen card's icon.
const QColor kPaleBlue(0xEF, 0xF6, 0xFF);
const QColor kPaleGreen(0xEC, 0xFD, 0xF3);
const QColor kPaleRed(0xFE, 0xF3, 0xF2);
const QColor kGreen(0x12, 0xB7, 0x6A);
const QColor kRed(0xF0, 0x44, 0x38);
const QColor kGrey(0x66, 0x70, 0x85);

} // namespace

// Each test, and each data row, builds its own AnswerViewHarness, so reports, focus and the stored
// answer start afresh. The QML warnings are checked last, to catch those raised by the taps and
// keys as well.
class ChoiceViewsTest : public QObject {
    Q_OBJECT

private slots:
    // A stored answer that is none of the choices chooses nothing and stays until a tap; a tap
    // stores the choice's own text, markup included, and tapping it again stores it again.
    void multipleChoice()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(
                     Json::parse(R"json({"type":"mcq","options":["<b>A</b>","B","C"]})json"), QStringLiteral("\"Z\"")),
            qPrintable(owner.view.warnings()));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(fillOf(choice(owner, i)), kWhite);
            QCOMPARE(borderWidthOf(choice(owner, i)), 1);
        }
        // Looked up inside the first card, so that an item of the same name in another card cannot
        // be picked up instead.
        auto* markup = owner.item(choice(owner, 0), QStringLiteral("choiceText"));
        QVERIFY(markup->property("markup").toBool());
        QVERIFY(choice(owner, 1)->y() > choice(owner, 0)->y());
        QCOMPARE(choice(owner, 0)->height(), choice(owner, 1)->height());
        // Deferred work runs first; without this, a report sent late for the unknown "Z" would
        // slip past the check below.
        owner.settle();
        QCOMPARE(owner.reports(), QStringList {});

        owner.click(choice(owner, 0));
        // Reports are JSON text, so the quotes belong to the expected string.
        QCOMPARE(owner.reports(), QStringList { QStringLiteral("\"<b>A</b>\"") });
        QCOMPARE(fillOf(choice(owner, 0)), kPaleBlue);
        QCOMPARE(borderWidthOf(choice(owner, 0)), 2);
        QCOMPARE(fillOf(choice(owner, 1)), kWhite);

        // Anywhere on the card, the far right included.
        const QRectF card = sceneRect(choice(owner, 0));
        // Four pixels inside the right edge, well away from the label. The store appends every
        // report, even an equal one, so the second tap must leave two identical entries.
        QTest::mouseClick(owner.view.window, Qt::LeftButton, {}, QPoint(int(card.right()) - 4, int(card.center().y())));
        QCOMPARE(owner.reports(), QStringList(2, QStringLiteral("\"<b>A</b>\"")));
        owner.grab(QStringLiteral("mcq_chosen.png"));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // The keyboard reaches the cards with Tab and moves between them with the arrows, which
    // choose nothing and stop at the ends; Space and Return choose the focused card, once for a
    // key held down.
    void keyboard_data()
    {
        QTest::addColumn<Json>("question");
        QTest::addColumn<QStringList>("texts");
        // Keys travel as int and are cast back to Qt::Key where they are pressed.
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("backward");
        QTest::newRow("multiple choice, stacked")
            << Json::parse(R"json({"type":"mcq","options":["A","B","C"]})json") << QStringList { "A", "B", "C" }
            << int(Qt::Key_Down) << int(Qt::Key_Up);
        QTest::newRow("true or false, side by side")
            << Json::parse(R"json({"type":"true_false","options":["Vrai","Faux"]})json")
            << QStringList { "Vrai", "Faux" } << int(Qt::Key_Right) << int(Qt::Key_Left);
        // The arrows come from different axes here: Down has to move through the stacked cards,
        // and Left, pressed on the first card, has to leave the focus there.
        QTest::newRow("tracing") << Json::parse(
            R"json({"type":"tracing","options":{"code":"print(1)","choices":["1","2","3"]}})json")
                                 << QStringList { "1", "2", "3" } << int(Qt::Key_Down) << int(Qt::Key_Left);
    }

    void keyboard()
    {
        QFETCH(Json, question);
        QFETCH(QStringList, texts);
        QFETCH(int, forward);
        QFETCH(int, backward);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(question), qPrintable(owner.view.warnings()));
        owner.settle();
        QWindow* window = owner.view.window;
        // Focus and key handling depend on the window being active, so the test waits for that
        // before pressing anything.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const auto focused = [&] { return owner.view.window->activeFocusItem(); };
        // Adding quotes is enough to form the JSON text because none of the sample texts holds a
        // character that needs escaping.
        const auto reported = [](const QString& text) { return QStringLiteral("\"%1\"").arg(text); };
        const int last = int(texts.size()) - 1;

        // Starts from the focus stop before the view, so that a single Tab has to land on the
        // first card.
        owner.item(QStringLiteral("focusBefore"))->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE(focused(), choice(owner, 0));
        QTest::keyClick(window, Qt::Key(backward));
        QCOMPARE(focused(), choice(owner, 0));
        QTest::keyClick(window, Qt::Key(forward));
        QCOMPARE(focused(), choice(owner, 1));
        QCOMPARE(owner.reports(), QStringList {});

        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(owner.reports(), QStringList { reported(texts.at(1)) });
        QVERIFY(choice(owner, 1)->property("checked").toBool());

        // Presses the arrow last + 1 times from card 1, more than needed, to push against the end.
        // With three cards, last is 2: one of the three presses moves to card 2 and the other two
        // must do nothing.
        for (int i = 1; i < last + 2; ++i)
            QTest::keyClick(window, Qt::Key(forward));
        QCOMPARE(focused(), choice(owner, last));
        QCOMPARE(owner.reports().size(), 1);
        // Pressed without a release, to hold the key down: the report must come from the press
        // itself. With two cards, Return falls on the card Space already chose and must still
        // report it.
        QTest::keyPress(window, Qt::Key_Return);
        QCOMPARE(owner.reports().constLast(), reported(texts.at(last)));
        // The key's repeats while it is held choose nothing more.
        for (int i = 0; i < 3; ++i) {
            // The final argument marks the event as an auto-repeat, which is what sets a held key
            // apart from new presses. sendEvent delivers it at once and takes no ownership, so an
            // event on the stack will do.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QCoreApplication::sendEvent(window, &repeat);
            QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QCoreApplication::sendEvent(window, &repeatRelease);
        }
        QTest::keyRelease(window, Qt::Key_Return);
        // One report from Space and one from Return; neither the repeats nor the real release
        // added another.
        QCOMPARE(owner.reports().size(), 2);

        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE(focused(), owner.item(QStringLiteral("focusAfter")));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // Labels without markup, the icon by what the label says, and the chosen card coloured by
    // that meaning: green for an affirmative label, red for any other.
    void trueFalse_data()
    {
        QTest::addColumn<Json>("question");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("icons");
        QTest::addColumn<int>("tap");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("tone");

        const QStringList vraiFaux { QStringLiteral("Vrai"), QStringLiteral("Faux") };
        const QStringList checkCross { QStringLiteral("circle-check"), QStringLiteral("circle-x") };
        // A single option is not enough for a pair, so the view shows Vrai and Faux. Tapping index
        // 1 reports "Faux", a text the question itself did not contain.
        QTest::newRow("default choices") << Json::parse(R"json({"type":"true_false","options":["Vrai"]})json")
                                         << vraiFaux << checkCross << 1 << "\"Faux\"" << kPaleRed << kRed;
        // The label drops the tags while the report keeps the option's full text.
        QTest::newRow("markup choices") << Json::parse(
            R"json({"type":"true_false","options":["<p>Vrai</p>","<p>Faux</p>"]})json")
                                        << vraiFaux << checkCross << 0 << "\"<p>Vrai</p>\"" << kPaleGreen << kGreen;
        // "Correct" does not count as affirmative: both cards get the cross, and choosing the
        // first one turns it red.
        QTest::newRow("neither affirms") << Json::parse(
            R"json({"type":"true_false","options":["Correct","Incorrect"]})json")
                                         << QStringList { QStringLiteral("Correct"), QStringLiteral("Incorrect") }
                                         << QStringList { QStringLiteral("circle-x"), QStringLiteral("circle-x") } << 0
                                         << "\"Correct\"" << kPaleRed << kRed;
        QTest::newRow("three choices")
            << Json::parse(R"json({"type":"true_false","options":["Oui","Non","Peut-\u00eatre"]})json")
            << QStringList { QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Peut-être") }
            << QStringList { QStringLiteral("circle-check"), QStringLiteral("circle-x"), QStringLiteral("circle-x") }
            << 2 << "\"Peut-être\"" << kPaleRed << kRed;
    }

    void trueFalse()
    {
        QFETCH(Json, question);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, icons);
        QFETCH(int, tap);
        QFETCH(QString, report);
        QFETCH(QColor, fill);
        QFETCH(QColor, tone);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(question), qPrintable(owner.view.warnings()));

        // One row, equal shares of the width.
        const qreal rowWidth = owner.widget()->width();
        const qreal spacing = owner.widget()->property("spacing").toReal();
        for (int i = 0; i < labels.size(); ++i) {
            QQuickItem* card = choice(owner, i);
            QCOMPARE(owner.item(card, QStringLiteral("choiceLabel"))->property("text").toString(), labels.at(i));
            QCOMPARE(owner.item(card, QStringLiteral("choiceIcon"))->property("icon").toString(), icons.at(i));
            QCOMPARE(owner.item(card, QStringLiteral("choiceIcon"))->property("color").value<QColor>(), kGrey);
            QCOMPARE(card->y(), choice(owner, 0)->y());
            QCOMPARE(card->height(), choice(owner, 0)->height());
            // For example, three cards in a row 600 wide with a spacing of 12 get (600 - 24) / 3 =
            // 192 each, give or take half a pixel.
            QVERIFY(qAbs(card->width() - (rowWidth - spacing * (labels.size() - 1)) / labels.size()) < 0.5);
            // With the same numbers, 192 > 200 - 12. If the spacing were 0, equal shares would
            // make both sides the same and the check would fail, so this also demands a gap.
            QVERIFY(card->width() > rowWidth / labels.size() - spacing);
            // Two pixels wide before any tap, unlike the multiple choice cards, which go from 1 to
            // 2 when chosen. Here the choice shows in the fill and the icon.
            QCOMPARE(borderWidthOf(card), 2);
        }
        QVERIFY(!choice(owner, labels.size()));

        owner.click(choice(owner, tap));
        QCOMPARE(owner.reports(), QStringList { report });
        for (int i = 0; i < labels.size(); ++i) {
            QQuickItem* card = choice(owner, i);
            QCOMPARE(fillOf(card), i == tap ? fill : kWhite);
            QCOMPARE(borderWidthOf(card), 2);
        }
        QCOMPARE(owner.item(choice(owner, tap), QStringLiteral("choiceIcon"))->property("color").value<QColor>(), tone);
        const QImage image
            = owner.grab(QStringLiteral("true_false_%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
        // Measured after the grab, because grab() changes the window's height and the rectangle
        // has to match the image.
        const QRect chosen = sceneRect(choice(owner, tap)).toRect();
        // Checks the painted pixels and not just the colour property. Half the card's area leaves
        // room for the border, icon and label drawn over the fill.
        QVERIFY(countPixels(image, chosen, fill) > chosen.width() * chosen.height() / 2);
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // The code numbered line by line, each number beside its line, then the output to pick.
    void tracing()
    {
        // The middle line of the code is empty and must still get its number, so three lines give
        // exactly the numbers 1 to 3.
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(
                     R"json({"type":"tracing","options":{"code":"a = 1\n\nprint(a + 1)","choices":["2"]}})json")),
            qPrintable(owner.view.warnings()));
        for (int line = 1; line <= 3; ++line) {
            auto* number = owner.item(QStringLiteral("lineNumber%1").arg(line));
            QVERIFY(number);
            QCOMPARE(number->property("text").toString(), QString::number(line));
            // Compared in scene coordinates, which stay comparable even if the number and the line
            // have different parents.
            QCOMPARE(sceneRect(number).top(), sceneRect(owner.item(QStringLiteral("codeLine%1").arg(line))).top());
        }
        QVERIFY(!owner.item(QStringLiteral("lineNumber4")));
        QCOMPARE(owner.item(QStringLiteral("codeLine3"))->property("text").toString(), QStringLiteral("print(a + 1)"));
        // QFont::family() gives the family asked for, not the one the system substitutes, so this
        // holds even where Courier New is not installed.
        QCOMPARE(owner.item(QStringLiteral("codeLine3"))->property("font").value<QFont>().family(),
            QStringLiteral("Courier New"));
        QCOMPARE(owner.item(QStringLiteral("prompt"))->property("text").toString(),
            QStringLiteral("Quelle est la sortie de ce code ?"));

        owner.click(choice(owner, 0));
        // The choice is reported as a JSON string, "2", and not as a number.
        QCOMPARE(owner.reports(), QStringList { QStringLiteral("\"2\"") });
        QCOMPARE(fillOf(choice(owner, 0)), kPaleBlue);
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }
};

KORVANE_TEST_MAIN(ChoiceViewsTest)
#include "choice_views_test.moc"
