/*
 * Runs a table of raw lines through consoleLineText() and writeConsoleLine() and expects both to
 * give the same single plain line. A row holds the raw line and the exact text wanted, and one
 * test body serves the whole table, so a new case needs just a new row. Control characters and
 * line separators turn into one blank each, while bidirectional marks vanish without one.
 */
#include "support/console_capture.h"
#include "utils/console_log.h"

#include <QtTest>

using namespace korvane;

namespace {

// The whole literal, NUL characters included.
template <std::size_t N> QString text(const char16_t (&units)[N])
{
    return QString::fromUtf16(units, qsizetype(N - 1));
}

} // namespace

// Every console line stays one plain line, whatever it quotes.
class ConsoleLogTest : public QObject {
    Q_OBJECT

private slots:
    void linesArePlain_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("written");

        QTest::newRow("plain text untouched") << QStringLiteral("Sync failed silently: Exception: Élève « absent »")
                                              << QStringLiteral("Sync failed silently: Exception: Élève « absent »");
        QTest::newRow("forged second line")
            << QStringLiteral("Violation log failed: 500 ok\nINCIDENT LOGGED: focus_lost - faux")
            << QStringLiteral("Violation log failed: 500 ok INCIDENT LOGGED: focus_lost - faux");
        QTest::newRow("carriage return overwriting the line")
            << QStringLiteral("Sync failed silently: x\rNETWORK RESTORED.")
            << QStringLiteral("Sync failed silently: x NETWORK RESTORED.");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a b");
        // ESC and BEL each become a blank and the printable rest stays. Blanks are not merged: of
        // the two after x, one was there and one replaces ESC.
        QTest::newRow("terminal escape") << QStringLiteral("x \x1b[2J\x1b]0;titre\x07 y")
                                         << QStringLiteral("x  [2J ]0;titre  y");
        QTest::newRow("NUL and the rest of C0") << text(u"a\u0000b\u0001c\u001fd") << QStringLiteral("a b c d");
        QTest::newRow("DEL") << text(u"a\u007fb") << QStringLiteral("a b");
        QTest::newRow("C1, next line and single-shift")
            << text(u"a\u0080b\u0085c\u008ed\u009fe") << QStringLiteral("a b c d e");
        QTest::newRow("line and paragraph separators") << text(u"a\u2028b\u2029c") << QStringLiteral("a b c");
        // The blank before U+202E is the only one left between the words, and the final blank is
        // the one that stood before the last eight marks.
        QTest::newRow("bidirectional overrides and isolates")
            << text(u"fichier \u202egpj.exe\u202c \u2066x\u2069 \u200e\u200f\u061c\u202a\u202b\u202d\u2067\u2068")
            << QStringLiteral("fichier gpj.exe x ");
        // The emoji is two UTF-16 units, so surrogates must pass unchanged.
        QTest::newRow("characters that only look unusual stay")
            << text(u"\u00a0é\u2026👍\u0627") << text(u"\u00a0é\u2026👍\u0627");
        QTest::newRow("empty") << QString() << QString();
    }

    void linesArePlain()
    {
        QFETCH(QString, line);
        QFETCH(QString, written);

        QCOMPARE(consoleLineText(line), written);
        test::ConsoleCapture console;
        writeConsoleLine(lcApi, line);
        // One entry is expected even for the empty row: a list holding an empty string, not an
        // empty list.
        QCOMPARE(console.lines, QStringList { written });
    }
};

QTEST_GUILESS_MAIN(ConsoleLogTest)
#include "console_log_test.moc"
