#pragma once

#include "questions/matching_answer.h"

#include <QObject>
#include <QQuickTextDocument>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace korvane {

// The question views' decisions, for QML: line numbers, what a true/false card says, the order
// of a matching question's offered partners. The views only lay these out. Answers cross as
// StoredAnswer and MatchingAnswer values.
class QuestionSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default constructor on purpose: QML would create the singleton with `new` and skip create().
    explicit QuestionSupport(QObject* parent);
    static QuestionSupport* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // Lines as written, not as wrapped: 1 for "", otherwise one more than the line breaks.
    Q_INVOKABLE static int lineCount(const QString& text);
    // The position in `text` where each line starts, first line at 0.
    Q_INVOKABLE static QVariantList lineStarts(const QString& text);
    // The lines themselves, an empty last line included.
    Q_INVOKABLE static QStringList lines(const QString& text);
    Q_INVOKABLE static QString languageBadge(const QString& language);
    // Every block of a code field spaced at `factor` times its font's line height, so the gutter
    // numbers, drawn with the same spacing, stay beside their lines.
    Q_INVOKABLE static void spaceLines(QQuickTextDocument* document, qreal factor);
    // Where each line as written (see lineCount) starts its first row, in the document's own
    // coordinates, read from its layout: the gutter places its numbers from these.
    Q_INVOKABLE static QVariantList lineTops(QQuickTextDocument* document);

    // What the student has typed in a text field, character for character: the field's `text`
    // is its plain-text form, which turns no-break spaces into spaces and line separators
    // (U+2028) into "\n". Only the breaks between paragraphs (Enter) become "\n". A U+2029
    // typed or pasted as a character cannot be told from Enter: the document holds its
    // paragraphs apart with that very character, so it is one more line break, the one seen.
    Q_INVOKABLE static QString typedText(QQuickTextDocument* document);
    // What typedText gives for a field that has just been given `text`: the field keeps a "\r\n",
    // a lone "\r" or a U+2029 as one paragraph break, so as a "\n".
    Q_INVOKABLE static QString fieldText(const QString& text);
    // Replaces the selection from `start` to `end` with a paragraph break, in one edit. For
    // Shift+Enter, which the field would otherwise turn into a U+2028: the student means a new
    // line, as with Enter, and a U+2028 left in the field is one the student typed as such.
    Q_INVOKABLE static void breakLine(QQuickTextDocument* document, int start, int end);
    // The width of one indentation level in a code template: its narrowest indent, or 4 spaces.
    Q_INVOKABLE static int indentWidth(const QString& code);
    // Each line from the one holding `start` to the one holding `end` (a selection ending at a
    // line's start leaves that line out) indented by `width` spaces, or with up to `width`
    // leading spaces (or one tab) removed, in one edit.
    Q_INVOKABLE static void indentLines(QQuickTextDocument* document, int start, int end, int width);
    Q_INVOKABLE static void outdentLines(QQuickTextDocument* document, int start, int end, int width);

    // Markup reduced to plain text, for labels and accessible names that cannot show markup.
    Q_INVOKABLE static QString plainText(const QString& formatted);
    // The question's own choices, or "Vrai" and "Faux" when it has fewer than two.
    Q_INVOKABLE static QStringList trueFalseChoices(const QStringList& choices);
    // Exactly "Vrai", "True", "Yes" or "Oui": the card shows a check mark, and green once chosen.
    Q_INVOKABLE static bool isAffirmative(const QString& label);

    // The question's right texts (QuestionView.rightItems) in a new random order at every call.
    Q_INVOKABLE static QStringList shuffledRightOptions(const QStringList& rightItems);
};

} // namespace korvane
