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
