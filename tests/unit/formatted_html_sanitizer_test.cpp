/*
 * Runs markup through sanitizeFormattedHtml() and compares the result with the exact string
 * expected, or with a marker when the function returns no value because a bound was passed. The
 * _data methods fill the rows, and Qt Test calls the method of the same name once per row. Both
 * row-driven tests also feed sanitized text back in, so the output has to be a fixed point of the
 * function. The helpers build deep or long markup, already in its output spelling where a row
 * expects it back unchanged.
 */
#include "utils/formatted_html_sanitizer.h"

#include <QtTest>

using namespace korvane;

namespace {

QString repeated(const QString& text, int times)
{
    QString all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Puts the inner text inside depth copies of the pair, so nested("[", "]", 2) gives "[[x]]". The
// closing text is repeated as it stands, so for several tags it must already list them innermost
// first.
QString nested(const QString& open, const QString& close, int depth, const QString& inner = QStringLiteral("x"))
{
    return repeated(open, depth) + inner + repeated(close, depth);
}

// Each level opens three elements: table, row and cell. Five levels are therefore 15 elements
// deep, still within the 16 allowed, so a rejection at five comes from the table bound and not
// from the element depth.
QString nestedTables(int depth)
{
    return nested(QStringLiteral("<table border=\"1\"><tr><td>"), QStringLiteral("</td></tr></table>"), depth);
}

// Two elements per level, so five lists are only 10 elements deep and it is the list bound that
// rejects them.
QString nestedLists(int depth)
{
    return nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), depth);
}

// Stands in for an empty optional, so one QString column can hold both outcomes. No row may
// produce this text as its real result, or a rejection would look the same.
const QString kPastBound = QStringLiteral("PAST A BOUND");

} // namespace

// Makes the look a metatype, which addColumn and QFETCH need to store it and check its type. The
// macro specializes a template, so it stays at global scope and takes the qualified name.
Q_DECLARE_METATYPE(korvane::FormattedHtmlCodeLook)

class FormattedHtmlSanitizerTest : public QObject {
    Q_OBJECT

private slots:
    void sanitizing_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("safe");

        // Question text as the server writes it reads the same.
        const QStringList ordinary {
            QStringLiteral("Choisir <b>une</b> r\u00e9ponse"),
            QStringLiteral("<p>Quelle structure suit le principe <strong>LIFO</strong> ?</p>"),
            QStringLiteral("<p>La boucle :</p><pre>i = 10\ntant que i &gt; 0 :\n    i = i - 2</pre>"),
            QStringLiteral("<ul><li>table : <code>eleves</code></li><li><em>Lundi</em></li></ul>"),
            QStringLiteral("<p>Compl\u00e9tez : <u>&nbsp;&nbsp;&nbsp;</u>.</p>"),
            QStringLiteral("<h2>Titre</h2><div>Corps</div><h6>Note</h6>"),
            QStringLiteral("<ol type=\"a\" start=\"3\"><li>x<sub>2</sub></li></ol><dl><dt>A</dt><dd>B</dd></dl>"),
            QStringLiteral("<table border=\"1\" cellpadding=\"4\" width=\"100%\"><thead><tr><th>a</th></tr></thead>"
                           "<tbody><tr><td colspan=\"2\" align=\"center\">b</td></tr></tbody></table>"),
            QStringLiteral("<p style=\"color: red; font-weight: bold\">x</p>"),
            QStringLiteral("<span style=\"background-color: rgb(255, 0, 0); font-family: 'Courier New', monospace\">"
                           "x</span>"),
            QStringLiteral("<font color=\"#c00\" size=\"+1\">x</font><blockquote>c</blockquote><hr />"),
            QStringLiteral("Tom &amp; Jerry &lt;3 &eacute; &#233; & co"),
            QStringLiteral("<p>A</p>\n<p>B</p>\n"),
        };
        // The same string is markup and expected result. Row names take only the first 40
        // characters, to stay readable.
        for (const QString& text : ordinary)
            QTest::addRow("unchanged: %s", qPrintable(text.left(40))) << text << text;

        // Written another way, it comes out well formed: lower-case names, every element closed.
        QTest::newRow("capital letters") << "<B>x</B><P ALIGN=CENTER>y</P>"
                                         << "<b>x</b><p align=\"center\">y</p>";
        // Break elements have no content, so they are written self-closed, and the class attribute
        // is dropped.
        QTest::newRow("line breaks") << "a<br>b<BR/>c<br class='x'>d"
                                     << "a<br />b<br />c<br />d";
        // At the end of the input, what is still open is closed innermost first: bold, then the
        // paragraph.
        QTest::newRow("open at the end") << "<p><b>gras"
                                         << "<p><b>gras</b></p>";
        QTest::newRow("items without end tags") << "<ul><li>a<li>b</ul>"
                                                << "<ul><li>a</li><li>b</li></ul>";
        // A paragraph cannot hold another paragraph or a division, so either start tag ends the
        // open one.
        QTest::newRow("paragraphs without end tags") << "<p>a<p>b<div>c"
                                                     << "<p>a</p><p>b</p><div>c</div>";
        // The first cell gets a row it did not have. The second closes the first cell but not that
        // row, so both end up side by side.
        QTest::newRow("cells without rows") << "<table><td>a<td>b</table>"
                                            << "<table><tr><td>a</td><td>b</td></tr></table>";
        QTest::newRow("a cell closes what is open in its table") << "<table><li>a<td>b</table>"
                                                                 << "<table><li>a</li><tr><td>b</td></tr></table>";
        // Closing the division closes the italic and bold inside it first. They are not opened
        // again, which leaves y unstyled.
        QTest::newRow("an end tag closes what it holds") << "<div><b><i>x</div>y"
                                                         << "<div><b><i>x</i></b></div>y";
        QTest::newRow("a stray end tag") << "a</b></td>b"
                                         << "ab";
        // Two rules meet here: the table's start tag ends the paragraph around it, and the
        // paragraph end tag inside the cell finds nothing open within that cell, so it is dropped
        // and b and c join.
        QTest::newRow("no end tag reaches out of a cell") << "<p>a<table><tr><td>b</p>c</td></tr></table>"
                                                          << "<p>a</p><table><tr><td>bc</td></tr></table>";
        QTest::newRow("table parts outside a table") << "<tr><td>a</td></tr>"
                                                     << "a";
        // The part from "<y" to the next ">" has the shape of a tag named y with attributes. It is
        // unknown and goes, and the text on both sides closes up to "xz".
        QTest::newRow("a comparison read as a tag") << "si x<y et y>z"
                                                    << "si xz";
        // A bracket followed by a space starts no tag, so it is kept as escaped text.
        QTest::newRow("a lone angle bracket") << "a < b <b>c</b> > d"
                                              << "a &lt; b <b>c</b> &gt; d";
        // The comment has to be read up to its own end mark. Stopping at the first ">", the one
        // ending the image, would leave the rest of the comment as visible text.
        QTest::newRow("comments and declarations") << "<!DOCTYPE html>a<!-- <img src=x> -->b<?xml x?>c"
                                                   << "abc";
        QTest::newRow("unknown tags keep their text") << "<article><mark>x</mark></article>"
                                                      << "x";
        // Unlike unknown tags, these take their content with them, since it was never meant to be
        // shown as text.
        QTest::newRow("scripts and titles go whole")
            << "<title>T</title><script>alert(1)</script><SCRIPT>x</SCRIPT>texte"
            << "texte";
        QTest::newRow("a tag cut off at the end") << "a<b"
                                                  << "a";
        QTest::newRow("attributes that do nothing here")
            << "<div onclick=\"x\" class=\"y\" id=\"z\" title=\"t\">d</div>"
            << "<div>d</div>";
        // The first of two equal attributes wins.
        QTest::newRow("one value per attribute") << "<p align=left align=right>x</p>"
                                                 << "<p align=\"left\">x</p>";
        // A border of 999 is lowered to 20 and a colspan of 100000 to 50, while a rowspan of 7 is
        // in range and stays. The cellspacing, which exceeds a 32-bit integer, is dropped instead
        // of lowered.
        QTest::newRow("values out of range")
            << "<table border=999 cellspacing=99999999999><tr><td colspan=100000 rowspan=7>x</td></tr></table>"
            << "<table border=\"20\"><tr><td colspan=\"50\" rowspan=\"7\">x</td></tr></table>";

        // Nothing that names a resource is left, whatever its scheme or spelling.
        QTest::newRow("image on a share") << "Q<img src=\"file://evilhost/share/y.png\">"
                                          << "Q";
        QTest::newRow("image of an endless file") << "<img src='file:///dev/zero'>Q"
                                                  << "Q";
        // An address inside the application's own resources gets no exception: the image element
        // goes whatever it points to.
        QTest::newRow("image of the client's own") << "<img src=\"qrc:/assets/images/dastrel_logo.png\">"
                                                   << "";
        QTest::newRow("image entity-encoded") << "<IMG SRC=\"&#102;ile:///dev/zero\">"
                                              << "";
        // The quote never closes, so the unfinished tag runs to the end of the input and is
        // dropped as a whole.
        QTest::newRow("image cut off") << "Q<img src=\"file:///dev/zero"
                                       << "Q";
        QTest::newRow("link") << "<a href=\"http://127.0.0.1/x\">lien</a>"
                              << "lien";
        QTest::newRow("link to a file") << "<A HREF=FiLe:///etc/passwd>lien</A>"
                                        << "lien";
        QTest::newRow("style sheet") << "<style>@import url(file:///dev/zero); p { color: red }</style>t"
                                     << "t";
        QTest::newRow("linked style sheet") << "<link rel=\"stylesheet\" href=\"file:///dev/zero\">t"
                                            << "t";
        QTest::newRow("base address") << "<base href=\"file:///tmp/\">t"
                                      << "t";
        // The body tag is dropped but its content stays; table and cell are allowed elements and
        // lose just the background attribute.
        QTest::newRow("background attributes")
            << "<body background=\"file:///dev/zero\"><table background=\"file:///dev/zero\"><tr>"
               "<td background=\"//host/share/x.png\">c</td></tr></table></body>"
            << "<table><tr><td>c</td></tr></table>";
        // When no declaration survives, the style attribute itself is left out, but the element
        // remains.
        QTest::newRow("style url") << "<span style=\"background: url(file:///dev/zero)\">s</span>"
                                   << "<span>s</span>";
        // Declarations are judged one by one, so a refused one does not take its neighbours along.
        QTest::newRow("style url beside a colour")
            << "<p style=\"color: red; background-image: url(x); list-style-image: url(y)\">s</p>"
            << "<p style=\"color: red\">s</p>";
        QTest::newRow("style import") << "<p style=\"@import 'file:///dev/zero'; color: blue\">s</p>"
                                      << "<p style=\"color: blue\">s</p>";
        // The character reference stands for the letter u, so the value has to be judged after
        // decoding, when it reads as a url.
        QTest::newRow("style entity-encoded") << "<span style=\"background:&#117;rl(file:///dev/zero)\">s</span>"
                                              << "<span>s</span>";
        // In CSS the escape \72 is the letter r, which makes this a url as well. The declaration
        // goes although "url" is never spelled out.
        QTest::newRow("style escape") << "<span style=\"color: u\\72l(x)\">s</span>"
                                      << "<span>s</span>";
        QTest::newRow("style comment") << "<span style=\"color: red/**/\">s</span>"
                                       << "<span>s</span>";
        // Function names must match whole: xrgb ends in rgb but is refused, while the rgb colour
        // among the unchanged rows is kept.
        QTest::newRow("style functions") << "<span style=\"color: image(x); color: xrgb(1,2,3)\">s</span>"
                                         << "<span>s</span>";
        // A style length out of range drops its declaration, where a numeric attribute such as
        // border is lowered to its limit.
        QTest::newRow("style large lengths") << "<p style=\"font-size: 100000px; margin: 12px\">s</p>"
                                             << "<p style=\"margin: 12px\">s</p>";
        QTest::newRow("data address") << "<img src=\"data:image/png;base64,iVBORw0KGgo=\">"
                                      << "";
        // The frame goes with its content, the object only loses its tags and keeps the text o.
        QTest::newRow("frames and objects") << "<iframe src=\"file:///dev/zero\">x</iframe><object data=y>o</object>"
                                            << "o";

        // Past a bound, nothing is left to lay out.
        QTest::newRow("tables 4 deep") << nestedTables(4) << nestedTables(4);
        QTest::newRow("tables 5 deep") << nestedTables(5) << kPastBound;
        QTest::newRow("tables 14 deep") << nestedTables(14) << kPastBound;
        // Depth follows from start tags alone, so leaving out the end tags does not get around the
        // bound.
        QTest::newRow("tables 14 deep without end tags")
            << repeated(QStringLiteral("<table><tr><td>"), 14) + QStringLiteral("x") << kPastBound;
        QTest::newRow("lists 4 deep") << nestedLists(4) << nestedLists(4);
        QTest::newRow("lists 5 deep") << nestedLists(5) << kPastBound;
        QTest::newRow("ordered lists 5 deep")
            << nested(QStringLiteral("<ol><li>"), QStringLiteral("</li></ol>"), 5) << kPastBound;
        QTest::newRow("elements 16 deep") << nested(QStringLiteral("<span>"), QStringLiteral("</span>"), 16)
                                          << nested(QStringLiteral("<span>"), QStringLiteral("</span>"), 16);
        QTest::newRow("elements 17 deep") << nested(QStringLiteral("<b>"), QStringLiteral("</b>"), 17) << kPastBound;
        QTest::newRow("2000 elements") << repeated(QStringLiteral("<br />"), 2000)
                                       << repeated(QStringLiteral("<br />"), 2000);
        QTest::newRow("2001 elements") << repeated(QStringLiteral("<br>"), 2001) << kPastBound;
        QTest::newRow("1950 elements and their text")
            << repeated(QStringLiteral("<b>x</b>"), 1950) << repeated(QStringLiteral("<b>x</b>"), 1950);
        // Text adds to the cost of elements. The rows here fit one element's cost per 80
        // characters: 2000 elements plus 2000 characters come to 2025, past 2000, while 1950 of
        // each stay below it.
        QTest::newRow("2000 elements and their text") << repeated(QStringLiteral("<b>x</b>"), 2000) << kPastBound;
        // Each table around an element doubles what it costs: 5 for the table, its row and cell.
        const QString table = QStringLiteral("<table><tr><td>");
        const QString tableEnd = QStringLiteral("</td></tr></table>");
        // Inside one table an element costs 2, so 997 breaks and the table's own 5 make 1999. One
        // break more makes 2001 and passes the bound of 2000.
        QTest::newRow("997 elements in a table") << table + repeated(QStringLiteral("<br />"), 997) + tableEnd
                                                 << table + repeated(QStringLiteral("<br />"), 997) + tableEnd;
        QTest::newRow("998 elements in a table")
            << table + repeated(QStringLiteral("<br />"), 998) + tableEnd << kPastBound;
        // 159920 characters are 1999 times 80; with the bold element around them the cost is
        // exactly 2000. The next row has 80 characters more and reaches 2001.
        QTest::newRow("text of 2000 elements") << QStringLiteral("<b>") + QString(159920, u'x')
                + QStringLiteral("</b>") << QStringLiteral("<b>") + QString(159920, u'x') + QStringLiteral("</b>");
        QTest::newRow("text of 2001 elements")
            << QStringLiteral("<b>") + QString(160000, u'x') + QStringLiteral("</b>") << kPastBound;
        // Four tables multiply the text's cost by 16: 10000 characters cost 125 at the top level
        // and 2000 here. The tables add 5, 10, 20 and 40, for 2075 in all.
        QTest::newRow("text 4 tables deep") << nested(table, tableEnd, 4, QString(10000, u'x')) << kPastBound;
        // 5000 link tags would pass the bound of 2000 if they counted. Only their 5000 characters
        // do, at a cost of about 63.
        QTest::newRow("dropped tags do not count")
            << repeated(QStringLiteral("<a>x</a>"), 5000) << repeated(QStringLiteral("x"), 5000);
    }

    void sanitizing()
    {
        QFETCH(QString, markup);
        QFETCH(QString, safe);
        const std::optional<QString> sanitized = sanitizeFormattedHtml(markup);
        QCOMPARE(sanitized.value_or(kPastBound), safe);
        // Its own result is safe already.
        if (sanitized)
            QCOMPARE(sanitizeFormattedHtml(*sanitized).value_or(kPastBound), safe);
    }

    // Code takes the caller's code look in place of the author's font and tint, keeping the
    // author's other declarations; nothing else takes it, and no family or tint breaks out of it.
    void codeLook_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<FormattedHtmlCodeLook>("look");
        QTest::addColumn<QString>("safe");
        const FormattedHtmlCodeLook editor { QStringLiteral("Courier New"), 14, QStringLiteral("#EAECF0") };
        // What the editor look turns into: the declarations come in this order, the tint in lower
        // case, with a normal weight added that the look has no field for.
        const QString look = QStringLiteral(
            "font-family: 'Courier New'; font-size: 14px; font-weight: normal; background-color: #eaecf0");
        // With a look, a newline in preformatted text becomes a break element while the spaces
        // stay. Without one, as in sanitizing(), the newline is kept.
        QTest::newRow("block")
            << QStringLiteral("<p>La boucle :</p><pre>i = 10\n  i -= 2</pre>") << editor
            << QStringLiteral("<p>La boucle :</p><pre style=\"%1\">i = 10<br />  i -= 2</pre>").arg(look);
        QTest::newRow("inline kinds")
            << QStringLiteral("<li><code>a</code><tt>b</tt><kbd>c</kbd><samp>d</samp><b>e</b></li>") << editor
            << QStringLiteral("<li><code style=\"%1\">a</code><tt style=\"%1\">b</tt><kbd style=\"%1\">c</kbd>"
                              "<samp style=\"%1\">d</samp><b>e</b></li>")
                   .arg(look);
        // Size and weight are set by the look, so the author's 40px and bold go. The colour is
        // not, so it follows the look's declarations, and the dir attribute is untouched.
        QTest::newRow("author's style")
            << QStringLiteral("<pre dir=\"ltr\" style=\"font-size: 40px; color: red; font-weight: bold\">x</pre>")
            << editor << QStringLiteral("<pre dir=\"ltr\" style=\"%1; color: red\">x</pre>").arg(look);
        QTest::newRow("unsafe author's style")
            << QStringLiteral("<code style=\"background:url(file:///dev/zero)\">x</code>") << editor
            << QStringLiteral("<code style=\"%1\">x</code>").arg(look);
        // Quotes, angle brackets and the equals sign are taken out of the family, leaving one
        // quoted name. The tint is not a plain colour, so no background is written at all.
        QTest::newRow("hostile look")
            << QStringLiteral("<code>x</code>")
            << FormattedHtmlCodeLook { QStringLiteral("Mono'\"><img src=x>"), 13, QStringLiteral("red;x:url(y)") }
            << QStringLiteral(
                   "<code style=\"font-family: 'Monoimg srcx'; font-size: 13px; font-weight: normal\">x</code>");
    }

    void codeLook()
    {
        QFETCH(QString, markup);
        QFETCH(FormattedHtmlCodeLook, look);
        QFETCH(QString, safe);
        QCOMPARE(sanitizeFormattedHtml(markup, {}, look).value_or(kPastBound), safe);
        // A second pass with the same look must replace the style it wrote before, not add to it.
        QCOMPARE(sanitizeFormattedHtml(safe, {}, look).value_or(kPastBound), safe);
    }

    // The bounds are the caller's to choose.
    void otherBounds()
    {
        // At most one table, one list, three elements deep and a cost of 10. A single table just
        // fits, being three elements deep at a cost of 5 plus its one letter. The other inputs
        // fail: two nested tables, four nested elements, and eleven elements side by side.
        const FormattedHtmlBounds flat { 1, 1, 3, 10, 100 };
        QVERIFY(sanitizeFormattedHtml(nestedTables(1), flat));
        QVERIFY(!sanitizeFormattedHtml(nestedTables(2), flat));
        QVERIFY(!sanitizeFormattedHtml(nested(QStringLiteral("<i>"), QStringLiteral("</i>"), 4), flat));
        QVERIFY(!sanitizeFormattedHtml(repeated(QStringLiteral("<i>x</i>"), 11), flat));
    }
};

// The tests handle strings only, so no application object is created. The moc include that follows
// is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(FormattedHtmlSanitizerTest)
#include "formatted_html_sanitizer_test.moc"
