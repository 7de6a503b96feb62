#include "widgets/form/password_field_accessibility.h"

#include <QAccessible>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquicktextinput_p.h>

namespace korvane {

namespace {

// Qt Quick's interface for a text input, with every reading of its text taken from what the
// field shows while it hides what was typed, and no writing of it.
class TextInputAccessible final : public QAccessibleQuickItem {
public:
    explicit TextInputAccessible(QQuickTextInput* input)
        : QAccessibleQuickItem(input)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!hidesText())
            return QAccessibleQuickItem::text(kind);
        switch (kind) {
        case QAccessible::Name: {
            // Qt Quick's attached Accessible gives a field in password mode no name at all,
            // whatever was set; its label is what the field shows while empty.
            const QString name = QQuickAccessibleAttached::property(object(), "name").toString();
            return name.isEmpty() ? object()->property("placeholderText").toString() : name;
        }
        case QAccessible::Value:
            return shown();
        default:
            return QAccessibleQuickItem::text(kind);
        }
    }

    QString text(int startOffset, int endOffset) const override
    {
        if (!hidesText())
            return QAccessibleQuickItem::text(startOffset, endOffset);
        return shown().mid(startOffset, endOffset - startOffset);
    }

    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        if (!hidesText())
            return QAccessibleQuickItem::textAtOffset(offset, boundary, startOffset, endOffset);
        return piece(offset, boundary, startOffset, endOffset);
    }

    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        if (!hidesText())
            return QAccessibleQuickItem::textBeforeOffset(offset, boundary, startOffset, endOffset);
        return neighbour(offset - 1, boundary, startOffset, endOffset);
    }

    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        if (!hidesText())
            return QAccessibleQuickItem::textAfterOffset(offset, boundary, startOffset, endOffset);
        return neighbour(offset + 1, boundary, startOffset, endOffset);
    }

    int characterCount() const override
    {
        return hidesText() ? int(shown().size()) : QAccessibleQuickItem::characterCount();
    }

    // Every write that reaches a text field from the accessibility bus comes here: Qt's AT-SPI
    // bridge serves insert, delete, cut, paste and set-contents calls on a field that offers no
    // editable text by setting its whole text, and UI Automation sets the value the same way. A
    // field that hides its text takes none of them: the change would be announced to the whole
    // bus with the typed text it replaced, and what was typed would no longer be the password.
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (!hidesText())
            QAccessibleQuickItem::setText(kind, text);
    }

private:
    [[nodiscard]] QQuickTextInput* input() const { return static_cast<QQuickTextInput*>(object()); }
    [[nodiscard]] bool hidesText() const { return input()->echoMode() != QQuickTextInput::Normal; }
    [[nodiscard]] QString shown() const { return input()->displayText(); }

    // The character before or after one: hidden text has no word or line besides the one there is.
    [[nodiscard]] QString neighbour(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const
    {
        if (boundary == QAccessible::CharBoundary)
            return piece(offset, boundary, startOffset, endOffset);
        *startOffset = *endOffset = -1;
        return {};
    }

    // Hidden text has no words or lines to tell apart: one character, or all of it.
    [[nodiscard]] QString piece(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const
    {
        const QString text = shown();
        if (boundary != QAccessible::CharBoundary) {
            *startOffset = 0;
            *endOffset = int(text.size());
            return text;
        }
        if (offset < 0 || offset >= text.size()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = offset;
        *endOffset = offset + 1;
        return text.mid(offset, 1);
    }
};

QAccessibleInterface* textInputAccessible(const QString& /*className*/, QObject* object)
{
    auto* input = qobject_cast<QQuickTextInput*>(object);
    return input ? new TextInputAccessible(input) : nullptr;
}

} // namespace

void installPasswordFieldAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(textInputAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace korvane
