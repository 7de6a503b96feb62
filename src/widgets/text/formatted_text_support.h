#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The formatted-text rules, for views that show question and correction texts.
class FormattedTextSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool isMarkup(const QString& text);
    Q_INVOKABLE static QString plain(const QString& text);
    // The markup the rich-text engine may lay out, rebuilt by the sanitiser: empty when the text
    // goes past one of its bounds, and is then shown as its text content.
    Q_INVOKABLE static QString html(const QString& text);
    // The same, its code drawn in `codeFamily` at `codePixelSize`, normal weight, on `codeTint`.
    Q_INVOKABLE static QString html(
        const QString& text, const QString& codeFamily, int codePixelSize, const QColor& codeTint);
    // Markup reduced to the text it holds, tags removed.
    Q_INVOKABLE static QString textContent(const QString& text);
};

} // namespace korvane
