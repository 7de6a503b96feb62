// Correction cards laid out offscreen from the card model, as the results screen lists them.
#include "screens/results/correction_card_model.h"
#include "services/api/exam_results.h"
#include "support/test_main.h"
#include "widgets/widget_test_support.h"

#include <QQuickTextDocument>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

#include "screens/screen_plugins.h"
// Checks correction cards by feeding JSON corrections through readExamResults into a card model,
// showing that model in a real list window and inspecting the result. Each test builds one
// CardWindow holding a single correction, waits for its card to appear, then reads item
// properties, accessible names and the pixels of a grabbed image. The free helpers walk the item
// tree or measure the image, and the tests compare what they return with the expected values. The
// plugin imports come first because the QML types live in statically linked plugins, which the
// linker could otherwise drop. QML warnings collected by the view also fail a test.
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::CorrectionCardModel;
using korvane::Json;
using korvane::readExamResults;
using korvane::test::countPixels;
using korvane::test::findItem;
using korvane::test::QmlView;
using korvane::test::saveScreenshot;
using korvane::test::sceneRect;

namespace {

// The results screen's list: the model's roles reach each card's required properties.
const QByteArray kListQml = R"(
import QtQuick
import Korvane.Widgets
import Korvane.Screens.Results

Window {
    width: 760
    height: 1100
    color: Theme.sand
    property var cards

    ListView {
        x: 20
        y: 20
        width: parent.width - 40
        height: parent.height - 40
        spacing: 12
        model: cards
        delegate: CorrectionCard {
            required property int index
            objectName: "card" + index
            width: ListView.view.width
        }
    }
}
)";

// Everything a card writes, as the text items hold it, visible ones only.
QStringList shownTexts(QQuickItem* root)
{
    QStringList texts;
    // A std::function, because the lambda calls itself through the captured name, which an auto
    // variable would not allow.
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        // Returning here skips the whole subtree, so children of a hidden item are not collected
        // either.
        if (!item->isVisible())
            return;
        // The classes are matched by name since Qt Quick keeps their C++ types private. The text
        // property comes back as the source string, so rich text keeps its markup, as in
        // "<b>HTTP</b> -&gt; 80".
        if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
            texts.append(item->property("text").toString());
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    return texts;
}

QString accessibleName(QQuickItem* item)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    // An item without an accessible interface gives an empty name, which accessibleNames() then
    // leaves out.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Every item of the card a screen reader names, by name.
QStringList accessibleNames(QQuickItem* root)
{
    QStringList names;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (const QString name = accessibleName(item); !name.isEmpty())
            names.append(name);
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    return names;
}

QRect pixelRect(const QQuickItem* item)
{
    // Rounds outwards to the smallest whole-pixel rectangle that holds the item, so no partly
    // covered edge pixel is lost.
    return sceneRect(item).toAlignedRect();
}

// The mean row of the pixels in `area` that stand out from the dark code panel, or -1 for none.
qreal inkCentre(const QImage& image, const QRect& area)
{
    const QColor panel("#0F172A");
    qreal sum = 0;
    int count = 0;
    // An area outside the image clips to an empty rectangle whose bottom is above its top, so the
    // loops do not run and the result is -1.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The three channel differences are added up. Against the panel's (15, 23, 42), a
            // pixel of (100, 100, 100) gives 85 + 77 + 58 = 220 and counts as ink, while (40, 50,
            // 70) gives 80 and is taken as background, which keeps faint antialiased edges out of
            // the mean.
            if (qAbs(qRed(pixel) - panel.red()) + qAbs(qGreen(pixel) - panel.green())
                    + qAbs(qBlue(pixel) - panel.blue())
                > 120) {
                sum += y;
                ++count;
            }
        }
    }
    return count == 0 ? -1 : sum / count;
}

// The model is declared before the view, so it is destroyed after it: the list in the window never
// outlives the model it reads.
struct CardWindow {
    CorrectionCardModel model;
    QmlView view { kListQml };

    explicit CardWindow(const Json& corrections)
    {
        model.setCorrections(readExamResults(Json { { "corrections", corrections } }).corrections);
        // The window is null when the QML failed to load. The constructor lets that pass so that
        // the test can check it and print the warnings. The cast makes the variant hold a plain
        // QObject pointer, which QML takes as a list model.
        if (view.window)
            view.window->setProperty("cards", QVariant::fromValue(static_cast<QObject*>(&model)));
    }

    [[nodiscard]] QQuickItem* card(int index) const
    {
        // Gives null until the list has created the delegate, which is why tests wait for card 0
        // before using it.
        return findItem(view.window->contentItem(), QStringLiteral("card%1").arg(index));
    }
};

} // namespace

// Qt Test runs each "_data" slot first and then calls the slot of the same name once per row, so
// the columns must keep the names and types that QFETCH asks for.
class CorrectionCardViewTest : public QObject {
    Q_OBJECT

private slots:
    // A card of each state: its texts, its colours in the rendered card, what a screen reader hears.
    void states_data()
    {
        QTest::addColumn<QString>("correction");
        // The texts and the names are what must be present, not the full list: a card may show or
        // announce more without failing.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("soft");
        QTest::addColumn<QString>("border");
        QTest::addColumn<QStringList>("names");

        // The question carries <b> markup, while the expected accessible name has "HTTP" without
        // tags.
        QTest::newRow("correct")
            << R"({"isCorrect": true, "pointsEarned": 10, "maxPoints": 10, "questionType": "short_answer", )"
               R"("questionText": "Que signifie le sigle <b>HTTP</b> ?", "userAnswer": "HyperText Transfer Protocol", )"
               R"("correctAnswer": "HyperText Transfer Protocol", "feedback": "Reponse exacte et complete."})"
            << QStringList { "10/10", "Votre reponse", "HyperText Transfer Protocol", "Reponse correcte",
                   "Reponse exacte et complete." }
            << "#027A48"
            << "#ECFDF3"
            << "#D0E9D7"
            << QStringList { "Correcte, 10/10 : Que signifie le sigle HTTP ?", "Votre reponse", "Reponse correcte" };
        QTest::newRow("partial")
            << R"({"isPartial": true, "pointsEarned": 7.5, "maxPoints": 10, "questionType": "matching", )"
               R"("questionText": "Associez chaque protocole a son port.", )"
               R"("userAnswer": "{\u0022HTTP\u0022:\u002280\u0022,\u0022SSH\u0022:\u002221\u0022}", )"
               R"("correctAnswer": "HTTP-80, SSH-22", "feedback": "SSH utilise le port 22."})"
            << QStringList { "Associez chaque protocole a son port.", "7.5/10", "<b>HTTP</b> -&gt; 80",
                   "<b>SSH</b> -&gt; 21", "HTTP-80, SSH-22", "SSH utilise le port 22." }
            << "#B54708"
            << "#FFFAEB"
            << "#F3D7A6"
            << QStringList { "Partiellement correcte, 7.5/10 : Associez chaque protocole a son port.", "Votre reponse",
                   "Reponse correcte" };
        // No verdict, points or feedback are given here, so this row fixes the fallbacks:
        // "Incorrecte", "0/100" and "Aucun commentaire.". The empty answer must read "(Aucune
        // reponse)". Building the record with Json escapes the line breaks in the code.
        QTest::newRow("wrong") << QString::fromStdString(Json { { "questionType", "debugging" },
            { "questionText", "Corrigez la boucle." },
            { "question", { { "options", { { "code", "for i in range(3)\n    print(i)" } } } } }, { "userAnswer", "" },
            { "correctAnswer",
                "for i in range(3):\n    print(i)" } }.dump())
                               << QStringList { "Corrigez la boucle.", "0/100", "Code initial", "CODE",
                                      "for i in range(3)\n    print(i)", "Votre reponse", "(Aucune reponse)",
                                      "Reponse correcte", "Aucun commentaire." }
                               << "#B42318"
                               << "#FEF3F2"
                               << "#F2C9C5"
                               << QStringList { "Incorrecte, 0/100 : Corrigez la boucle.", "Code initial",
                                      "Votre reponse", "Reponse correcte" };
    }

    void states()
    {
        QFETCH(QString, correction);
        QFETCH(QStringList, texts);
        QFETCH(QString, accent);
        QFETCH(QString, soft);
        QFETCH(QString, border);
        QFETCH(QStringList, names);

        CardWindow window(Json::array({ Json::parse(correction.toStdString()) }));
        QVERIFY2(window.view.window, qPrintable(window.view.warnings()));
        QVERIFY(window.view.show());
        QTRY_VERIFY(window.card(0));
        QQuickItem* card = window.card(0);

        const QStringList shown = shownTexts(card);
        // The comparison is with the whole text of an item, so a text that merely contains the
        // expected words does not match.
        for (const QString& text : texts)
            QVERIFY2(shown.contains(text), qPrintable(text + " not among: " + shown.join(" | ")));

        const QImage image = window.view.window->grabWindow();
        saveScreenshot(image, QStringLiteral("correction_card_%1.png").arg(QTest::currentDataTag()));
        // The tile and the pill in the soft colour, the icon and the points in the accent, the card's
        // border and the pill's in the border colour.
        const QRect tile = pixelRect(findItem(card, "stateTile"));
        const QRect pill = pixelRect(findItem(card, "pointsPill"));
        // A third of the area is enough, because the icon or the points cover part of the fill. An
        // item of 30 by 30 pixels would need more than 300.
        QVERIFY(countPixels(image, tile, QColor(soft), 2) > tile.width() * tile.height() / 3);
        QVERIFY(countPixels(image, pill, QColor(soft), 2) > pill.width() * pill.height() / 3);
        QVERIFY(countPixels(image, tile, QColor(accent), 12) > 20);
        QVERIFY(countPixels(image, pixelRect(findItem(card, "points")), QColor(accent), 12) > 10);
        // More pixels than the pill is wide, so a single one-pixel line along one edge would not
        // pass.
        QVERIFY(countPixels(image, pill, QColor(border), 4) > pill.width());
        const QRect cardRect = pixelRect(card);
        // Moving the top edge down by half the height counts the card's lower half alone. For a
        // card 200 pixels high, more than 100 border pixels must be found there.
        QVERIFY(countPixels(image, cardRect.adjusted(0, cardRect.height() / 2, 0, 0), QColor(border), 4)
            > cardRect.height() / 2);
        // The sections' labels in their own accents.
        const QHash<QString, QColor> sectionAccents { { "Code initial", QColor("#667085") },
            { "Votre reponse", QColor("#175CD3") }, { "Reponse correcte", QColor("#027A48") } };
        // Sections are numbered from 0 without gaps; the walk ends at the first number that finds
        // no item.
        for (QQuickItem* section = findItem(card, "section0"); section;) {
            QQuickItem* label = findItem(section, "sectionLabel");
            // A label missing from the table gives an invalid colour, so an unexpected section
            // fails on the next line with its label as the message.
            const QColor sectionAccent = sectionAccents.value(label->property("text").toString());
            QVERIFY2(sectionAccent.isValid(), qPrintable(label->property("text").toString()));
            QCOMPARE(section->property("accent").value<QColor>(), sectionAccent);
            QVERIFY(countPixels(image, pixelRect(label), sectionAccent, 12) > 10);
            // "section" has seven letters, so "section0" leaves "0" and the next name looked up is
            // "section1".
            const int next = section->objectName().mid(7).toInt() + 1;
            section = findItem(card, QStringLiteral("section%1").arg(next));
        }

        const QStringList heard = accessibleNames(card);
        for (const QString& name : names)
            QVERIFY2(heard.contains(name), qPrintable(name + " not among: " + heard.join(" | ")));
        QVERIFY2(window.view.console.warnings.isEmpty(), qPrintable(window.view.warnings()));
    }

    // Answers are shown as written: no ligature of the font draws " -> " as an arrow, in a
    // matching line, a text answer or code.
    void answersWithoutLigatures_data()
    {
        QTest::addColumn<QString>("correction");
        // The object name of the text item that holds the answer, which differs with the question
        // type.
        QTest::addColumn<QString>("item");
        QTest::newRow("matching line")
            << R"({"questionType": "matching", "userAnswer": "{\u0022TCP\u0022:\u0022fiable\u0022}"})"
            << "pair1";
        QTest::newRow("text answer") << R"({"questionType": "short_answer", "userAnswer": "f -> g"})"
                                     << "answerText";
        QTest::newRow("code") << R"({"questionType": "coding", "userAnswer": "x -> y"})"
                              << "codeText";
    }

    void answersWithoutLigatures()
    {
        QFETCH(QString, correction);
        QFETCH(QString, item);
        // The check can see a ligature: the interface font has one for "->".
        QFont interfaceFont(QStringLiteral("Inter"));
        interfaceFont.setPixelSize(14);
        // Without this control, the later negative check would also pass if the helper could not
        // detect ligatures at all.
        QVERIFY(korvane::test::shapesIntoOtherGlyphs(interfaceFont, QStringLiteral(" -> ")));

        CardWindow window(Json::array({ Json::parse(correction.toStdString()) }));
        QVERIFY2(window.view.window, qPrintable(window.view.warnings()));
        QVERIFY(window.view.show());
        QTRY_VERIFY(window.card(0));
        QQuickItem* shown = findItem(window.card(0), item);
        QVERIFY(shown);
        // An item with rich text holds the arrow escaped and one with plain text holds it as
        // typed, so either form is accepted.
        QVERIFY(shown->property("text").toString().contains(QLatin1String("-&gt;"))
            || shown->property("text").toString().contains(QLatin1String("->")));
        // Uses the font the item really carries, including any features set on it, rather than one
        // built here.
        QVERIFY(!korvane::test::shapesIntoOtherGlyphs(shown->property("font").value<QFont>(), QStringLiteral(" -> ")));
        saveScreenshot(window.view.window->grabWindow(),
            QStringLiteral("correction_card_verbatim_%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        QVERIFY2(window.view.console.warnings.isEmpty(), qPrintable(window.view.warnings()));
    }

    // Each number beside the first row of its line, wrapped lines included; a final line break
    // gets a number of its own; the code can be selected with the mouse.
    void codeBlock()
    {
        // 6 + 14 × 9 + 1 = 133 characters, too long for one row of the card, with spaces where it
        // can wrap. Capitals and digits have much the same height, which lets the ink centres of
        // code and number be compared below.
        const QString longLine = "PRINT(" + QString("ABCDEFGH ").repeated(14) + ")";
        // Split at the line breaks this makes five pieces: "A = 1", "B = 22", the long line, "END"
        // and an empty one.
        const QString code = "A = 1\nB = 22\n" + longLine + "\nEND\n";
        Json correction { { "questionType", "coding" }, { "isCorrect", true }, { "questionText", "Ecrivez le code." },
            { "userAnswer", code.toStdString() } };
        CardWindow window(Json::array({ correction }));
        QVERIFY2(window.view.window, qPrintable(window.view.warnings()));
        QVERIFY(window.view.show());
        QTRY_VERIFY(window.card(0));
        QQuickItem* section = findItem(window.card(0), "section0");
        QVERIFY(section);
        QQuickItem* codeText = findItem(section, "codeText");
        QQuickItem* gutter = findItem(section, "gutter");
        QVERIFY(codeText && gutter);
        QCOMPARE(codeText->property("text").toString(), code);
        // The numbers may appear after the card does, hence the wait. Once the fifth exists, a
        // sixth would mean a line counted twice.
        QTRY_VERIFY(findItem(gutter, "lineNumber5"));
        QVERIFY(!findItem(gutter, "lineNumber6"));

        const QImage image = window.view.window->grabWindow();
        saveScreenshot(image, QStringLiteral("correction_card_code.png"));
        const QRect codeRect = pixelRect(codeText);
        // Equal to what inkCentre() returns for no ink, so a number that was not drawn fails the
        // "below the one before" check even on the first line.
        qreal previous = -1;
        for (int line = 1; line <= 5; ++line) {
            QQuickItem* number = findItem(gutter, QStringLiteral("lineNumber%1").arg(line));
            QCOMPARE(number->property("text").toString(), QString::number(line));
            QCOMPARE(number->property("horizontalAlignment").toInt(), int(Qt::AlignRight));
            const QRect band = pixelRect(number);
            const qreal numberInk = inkCentre(image, band);
            // Takes the rows of the number and the columns of the code, so the two centres are
            // measured over the same height.
            const qreal codeInk = inkCentre(image, QRect(codeRect.left(), band.top(), codeRect.width(), band.height()));
            QVERIFY2(numberInk > previous, qPrintable(QString("number %1 not below the one before").arg(line)));
            previous = numberInk;
            if (line == 5) {
                // The empty piece after the final line break: a number, no code beside it.
                QCOMPARE(codeInk, -1.0);
                continue;
            }
            QVERIFY2(qAbs(numberInk - codeInk) <= 3,
                qPrintable(QString("line %1: number at %2, code at %3").arg(line).arg(numberInk).arg(codeInk)));
        }
        // The long line wraps: the next number skips its second row.
        const qreal rowStep
            = sceneRect(findItem(gutter, "lineNumber2")).y() - sceneRect(findItem(gutter, "lineNumber1")).y();
        const qreal wrapStep
            = sceneRect(findItem(gutter, "lineNumber4")).y() - sceneRect(findItem(gutter, "lineNumber3")).y();
        // The wrapped line needs at least two rows, with one pixel allowed for rounding: a step of
        // 20 between plain lines asks for 39 or more here.
        QVERIFY2(wrapStep >= 2 * rowStep - 1,
            qPrintable(QString("row %1, after the long line %2").arg(rowStep).arg(wrapStep)));

        // Dragging over the first line selects it.
        const QRectF first = sceneRect(codeText);
        // Just inside the left edge and a few pixels down, so that the press falls before the
        // first character and on the first row.
        const QPoint start(int(first.left()) + 1, int(first.top()) + 8);
        QTest::mousePress(window.view.window, Qt::LeftButton, {}, start);
        QTest::mouseMove(window.view.window, start + QPoint(20, 0));
        // The pointer ends far past the short line but on the same row, so the selection stops at
        // the line's end and holds neither the line break nor the next line.
        QTest::mouseMove(window.view.window, start + QPoint(200, 0));
        QTest::mouseRelease(window.view.window, Qt::LeftButton, {}, start + QPoint(200, 0));
        QCOMPARE(codeText->property("selectedText").toString(), QStringLiteral("A = 1"));
        QCOMPARE(accessibleName(codeText), QStringLiteral("Votre reponse"));
        QVERIFY2(window.view.console.warnings.isEmpty(), qPrintable(window.view.warnings()));
    }
};

// The test class declares Q_OBJECT in a source file, so moc's output has to be included here,
// after the class definition.
KORVANE_TEST_MAIN(CorrectionCardViewTest)
#include "correction_card_view_test.moc"
