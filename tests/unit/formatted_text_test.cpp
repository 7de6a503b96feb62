/*
 * Checks the helpers that tell markup from plain text, clean either kind for display, and turn
 * markup back into plain text. Most checks are table-driven, with exact strings on both sides. Two
 * further tests cover UTF-16 that was cut inside a surrogate pair, and the escaping that plain
 * text goes through before it is shown as HTML.
 */
#include "utils/formatted_text.h"

#include <QtTest>

using namespace korvane;

class FormattedTextTest : public QObject {
    Q_OBJECT

private slots:
    void markupIsTagShaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("markup");
        QTest::newRow("bold") << QStringLiteral("Choisir <b>une</b> r\u00e9ponse") << true;
        // The space after the bracket rules out a tag, as the digit does in the next row.
        QTest::newRow("a comparison") << QStringLiteral("Si a < b alors") << false;
        QTest::newRow("a heart") << QStringLiteral("<3") << false;
        // A known false positive, pinned on purpose: from "<y" to ">" the text has the shape of a
        // tag.
        QTest::newRow("two comparisons read as a tag") << QStringLiteral("si x<y et y>z") << true;
        QTest::newRow("capital letters count") << QStringLiteral("<P>A</P>") << true;
    }

    void markupIsTagShaped()
    {
        QFETCH(QString, text);
        QFETCH(bool, markup);
        QCOMPARE(looksLikeMarkup(text), markup);
    }

    void normalizing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("html");
        // A carriage return with its line feed counts as one line end. Replacing the two
        // characters separately would give an empty line between the first two.
        QTest::newRow("three kinds of line end")
            << QStringLiteral("Ligne 1\r\nLigne 2\rLigne 3") << QStringLiteral("Ligne 1\nLigne 2\nLigne 3")
            << QStringLiteral("Ligne 1<br />Ligne 2<br />Ligne 3");
        QTest::newRow("only invisible characters")
            << QStringLiteral("\u00ad\u200b\u200c\u200d\u2060\ufeff") << QString() << QString();
        QTest::newRow("escaped plain text") << QStringLiteral("Tom & Jerry\n<3") << QStringLiteral("Tom & Jerry\n<3")
                                            << QStringLiteral("Tom &amp; Jerry<br />&lt;3");
        // Whitespace alone is kept in the plain form but gives empty HTML, not a stray break.
        QTest::newRow("blank") << QStringLiteral("  \n ") << QStringLiteral("  \n ") << QString();
        // Text that looks like markup is neither escaped nor given breaks, so its final newline
        // stays. The plain form keeps the tags too, since it only cleans characters.
        QTest::newRow("markup passes unchanged")
            << QStringLiteral("<p>A</p>\n") << QStringLiteral("<p>A</p>\n") << QStringLiteral("<p>A</p>\n");
        QTest::newRow("invisible characters inside a word")
            << QStringLiteral("adr\u00adesse\u200bIP") << QStringLiteral("adresseIP") << QStringLiteral("adresseIP");
    }

    void normalizing()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QString, html);
        // Both functions get the same raw text; neither is fed the other's result.
        QCOMPARE(normalizePlainFormattedText(text), plain);
        QCOMPARE(normalizeFormattedHtml(text), html);
    }

    void plainTextFromMarkup_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        // Each item starts with a bullet on its own line, and no newline is left after the last.
        QTest::newRow("list") << QStringLiteral("<ul><li>A</li><li>B</li></ul>")
                              << QStringLiteral("\u2022 A\n\u2022 B");
        QTest::newRow("paragraph") << QStringLiteral("<p>Vrai</p>") << QStringLiteral("Vrai");
        QTest::newRow("entities") << QStringLiteral("A&nbsp;&amp;&nbsp;B") << QStringLiteral("A & B");
        QTest::newRow("line break forms") << QStringLiteral("a<br>b<BR/>c<br />d") << QStringLiteral("a\nb\nc\nd");
        // A break with attributes is not a break: it goes with the other tags.
        QTest::newRow("break with attributes")
            << QStringLiteral("Ligne<br class='x'>suite") << QStringLiteral("Lignesuite");
        // The list item match must look at the whole tag name, or "link" would pass for "li" and
        // gain a bullet.
        QTest::newRow("a link is no list item") << QStringLiteral("<link rel=\"x\">Texte") << QStringLiteral("Texte");
        QTest::newRow("headings and divisions")
            << QStringLiteral("<h2>Titre</h2><div>Corps</div>") << QStringLiteral("Titre\nCorps");
        // One pass per entity, ampersand before the others, so "&amp;lt;" ends as "<"; other
        // entities stay as written.
        QTest::newRow("entities in order")
            << QStringLiteral("&amp;lt; &quot;x&quot; &#39;y&#39; &eacute;") << QStringLiteral("< \"x\" 'y' &eacute;");
    }

    void plainTextFromMarkup()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(plainTextFromFormattedHtml(html), plain);
    }

    // Text cut in the middle of a character: the regular expressions would match nothing in it.
    void loneSurrogates()
    {
        const QString high(QChar(0xD800));
        const QString low(QChar(0xDDE9));
        QVERIFY(looksLikeMarkup(high + QStringLiteral("<b>x</b>")));
        QCOMPARE(normalizePlainFormattedText(QStringLiteral("\ufeffa\u200b") + low), QStringLiteral("a\ufffd"));
        // Each lone half becomes U+FFFD. The paragraph end and the break then give one newline
        // each, hence two before b.
        QCOMPARE(plainTextFromFormattedHtml(QStringLiteral("<p>a") + high + QStringLiteral("</p><br>b")),
            QStringLiteral("a\ufffd\n\nb"));
        QCOMPARE(normalizeFormattedHtml(low + QStringLiteral("<i>x</i>")), QStringLiteral("\ufffd<i>x</i>"));
        // A pair in the right order is one character and stays as it is.
        const QString pair = high + low;
        // Only the soft hyphen goes; treating the halves one at a time would damage a valid
        // character.
        QCOMPARE(stripInvisibleBreakChars(pair + QStringLiteral("\u00ad")), pair);
    }

    void escaping()
    {
        // The ampersand has to be escaped before the rest, or the one in a freshly written "&lt;"
        // would be escaped again.
        QCOMPARE(escapeHtml(QStringLiteral("a<b & 'c'")), QStringLiteral("a&lt;b &amp; &#39;c&#39;"));
        // Input is taken as plain text, so an entity already in it is escaped like any other
        // ampersand and will show as it was typed.
        QCOMPARE(escapeHtml(QStringLiteral("\"&amp;\"")), QStringLiteral("&quot;&amp;amp;&quot;"));
    }
};

QTEST_APPLESS_MAIN(FormattedTextTest)
#include "formatted_text_test.moc"
