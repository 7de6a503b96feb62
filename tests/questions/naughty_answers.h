#pragma once

// Texts that a plain-text conversion, an encoder or a careless comparison gets wrong, as a
// student types them into a text field, and what must be stored: the same text, except that a
// paragraph break is a line break ("\n") however it was typed.
#include <QQuickItem>
#include <QString>
#include <QTest>
#include <QWindow>

namespace korvane::test {

struct NaughtyAnswer {
    const char* name;
    QString typed;
    QString stored;
};

inline QList<NaughtyAnswer> naughtyAnswers()
{
    const auto same = [](const char* name, const QString& text) { return NaughtyAnswer { name, text, text }; };
    QString longLine;
    for (int i = 0; i < 120; ++i)
        longLine += QStringLiteral("mot%1\u00a0").arg(i);
    return {
        same("no-break spaces", QStringLiteral("a\u00a0b \u00a0\u00a0c\u202f10\u00a0%")),
        same("line separator", QStringLiteral("a\u2028b")),
        NaughtyAnswer { "paragraph separator", QStringLiteral("a\u2029b"), QStringLiteral("a\nb") },
        same("byte order marks", QStringLiteral("\ufeffdebut\ufeff")),
        same("combining marks", QStringLiteral("e\u0301te\u0301 n\u0303 Z\u0351\u0364\u036b\u0310a\u0357\u034al")),
        same("right-to-left marks", QStringLiteral("\u200f\u202eabc\u202c\u200e \u05e9\u05dc\u05d5\u05dd")),
        same("emoji with joiners",
            QStringLiteral("\U0001F469\U0001F3FD\u200d\U0001F4BB \U0001F468\u200d\U0001F469\u200d\U0001F467")),
        same("zero-width characters", QStringLiteral("a\u200bb\u200dc\u2060d\u00ade")),
        same("tabs", QStringLiteral("\tdef\t\tx\t")),
        same("line breaks", QStringLiteral("ligne 1\n\nligne 3\n")),
        same("markup and quotes", QStringLiteral("<script>alert('x')</script> &amp; \"' OR 1=1 --")),
        same("escapes", QStringLiteral("\\u0000 \\n %s %n {{7*7}} ${7*7} \\\\")),
        same("arabic and ligature", QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \ufdfd")),
        same("mathematical letters", QStringLiteral("\U0001D57F\U0001D58D\U0001D58A \u3000\u5168\u89d2")),
        same("blank", QStringLiteral("  \u00a0\t ")),
        same("long line", longLine),
    };
}

// Types `text` on the keyboard of `window`, one key per character (a surrogate pair is one):
// Return for "\n", and a key carrying the character for any other: a "\t" comes as a character
// (as an input method sends it), since the Tab key moves the focus out of a field.
inline void typeOnKeyboard(QWindow* window, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        if (character == QLatin1Char('\n')) {
            QTest::keyClick(window, Qt::Key_Return);
        } else {
            const qsizetype length = character.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
            i += length - 1;
        }
    }
}

} // namespace korvane::test
