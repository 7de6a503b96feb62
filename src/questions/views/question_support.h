#pragma once

#include "questions/matching_answer.h"

#include <QJSValue>
#include <QObject>
#include <QQuickTextDocument>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace korvane {

// The question views' decisions, for QML: what a view shows of a stored answer, what a true/false
// card says, how a matching answer changes. The views only lay these out.
//
// Answers cross as script values; a matching view holds its answer as a MatchingAnswer and
// reports it as a list of {left, right} in the order of the matches (a QVariantMap would sort the
// left texts, a script object would put those that look like whole numbers first).
class QuestionSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default constructor on purpose: QML would create the singleton with `new` and skip create().
    explicit QuestionSupport(QJSEngine* engine, QObject* parent = nullptr);
    static QuestionSupport* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // What a text field shows for a stored answer: the text, or `fallback` for anything that is
    // not text (a stored value of the wrong kind stays stored until the student answers).
    Q_INVOKABLE static QString answerText(const QJSValue& answer, const QString& fallback = {});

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

    // Markup reduced to plain text, for labels and accessible names that cannot show markup.
    Q_INVOKABLE static QString plainText(const QString& formatted);
    // The question's own choices, or "Vrai" and "Faux" when it has fewer than two.
    Q_INVOKABLE static QStringList trueFalseChoices(const QStringList& choices);
    // Exactly "Vrai", "True", "Yes" or "Oui": the card shows a check mark, and green once chosen.
    Q_INVOKABLE static bool isAffirmative(const QString& label);

    // A stored matching answer (a list of {left, right}, or an object) as the view holds it.
    Q_INVOKABLE static korvane::MatchingAnswer matchingAnswer(const QJSValue& answer);
    // The question's right texts (QuestionView.rightItems) in a new random order at every call.
    Q_INVOKABLE static QStringList shuffledRightOptions(const QStringList& rightItems);

private:
    QJSEngine* _engine;
};

} // namespace korvane
