/*
 * Does the text work behind the question views: it measures and spaces the lines of a code field,
 * edits its indentation, reads back what was typed and prepares choices for display. The functions
 * hold no state of their own and work on the string or document passed in; those taking a document
 * do nothing, or return a neutral value, when there is none. Positions are document positions, and
 * out-of-range ones are clamped before a cursor is moved.
 */
#include "question_support.h"

#include "questions/matching.h"
#include "questions/question_factory.h"
#include "utils/formatted_text.h"

#include <QAbstractTextDocumentLayout>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace korvane {

QuestionSupport::QuestionSupport(QObject* parent)
    : QObject(parent)
{
}

QuestionSupport* QuestionSupport::create(QQmlEngine* engine, QJSEngine* scriptEngine)
{
    // Owned by the engine as its child, so its garbage collector never deletes it first.
    Q_UNUSED(scriptEngine);
    auto* support = new QuestionSupport(engine);
    QQmlEngine::setObjectOwnership(support, QQmlEngine::CppOwnership);
    return support;
}

int QuestionSupport::lineCount(const QString& text)
{
    // A trailing break counts as opening one more line: "a\n" gives 2, in step with lineStarts()
    // and lines().
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

QVariantList QuestionSupport::lineStarts(const QString& text)
{
    QVariantList starts { 0 };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The next line starts just after the break, so "ab\ncd\n" gives 0, 3 and 6, the last
        // being the empty line at the end.
        if (text.at(i) == QLatin1Char('\n'))
            starts.append(static_cast<int>(i + 1));
    }
    return starts;
}

QStringList QuestionSupport::lines(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

QString QuestionSupport::languageBadge(const QString& language)
{
    return (language.isEmpty() ? QStringLiteral("text") : language).toUpper();
}

void QuestionSupport::spaceLines(QQuickTextDocument* document, qreal factor)
{
    // A spacing that is no positive finite number leaves the lines as they are.
    if (!document || !document->textDocument() || !std::isfinite(factor) || factor <= 0)
        return;
    QTextDocument* text = document->textDocument();
    const qreal percent = factor * 100;
    bool spaced = true;
    for (QTextBlock block = text->begin(); block.isValid() && spaced; block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // Looks for the first block whose spacing differs and stops there. The exact comparison
        // holds because the stored height comes from this same product: a factor of 1.5 is stored
        // as 150 and compared with 150. New or pasted blocks with another format make it fail.
        spaced = format.lineHeightType() == QTextBlockFormat::ProportionalHeight && format.lineHeight() == percent;
    }
    // Formatting is a change of the document too: done only when needed, it cannot loop.
    if (spaced)
        return;
    QTextCursor cursor(text);
    // Undone together with the edit that made the new lines.
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    // Merging sets only the line height and leaves the other block properties, such as alignment,
    // as they were.
    cursor.mergeBlockFormat(format);
    cursor.endEditBlock();
}

QVariantList QuestionSupport::lineTops(QQuickTextDocument* document)
{
    if (!document || !document->textDocument())
        return { 0.0 };
    QTextDocument* text = document->textDocument();
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    QVariantList tops;
    tops.reserve(text->blockCount());
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // lays the block out if it is not yet
        const QTextLayout* rows = block.layout();
        const qreal blockTop = rows->position().y();
        // Gives the top of the row holding a position in the block. A long line that wraps
        // therefore gets one entry, at its first row, and a block without rows falls back to its
        // own top.
        const auto rowTop = [&](int position) {
            const QTextLine row = rows->lineForTextPosition(position);
            return blockTop + (row.isValid() ? row.y() : 0);
        };
        tops.append(rowTop(0));
        // A line separator inside a block starts a line of the plain text too.
        const QString written = block.text();
        for (qsizetype at = written.indexOf(QChar::LineSeparator); at >= 0;
             at = written.indexOf(QChar::LineSeparator, at + 1))
            tops.append(rowTop(int(at + 1)));
    }
    return tops;
}

QString QuestionSupport::typedText(QQuickTextDocument* document)
{
    if (!document || !document->textDocument())
        return {};
    // The raw text keeps no-break spaces and U+2028 as they are and marks paragraph ends with
    // U+2029, so that one character is all there is to translate.
    QString text = document->textDocument()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString QuestionSupport::fieldText(const QString& text)
{
    // The document the field holds its text in, given the text the same way.
    QTextDocument document;
    document.setPlainText(text);
    QString typed = document.toRawText();
    typed.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return typed;
}

void QuestionSupport::breakLine(QQuickTextDocument* document, int start, int end)
{
    if (!document || !document->textDocument())
        return;
    QTextDocument* text = document->textDocument();
    // characterCount() includes the final paragraph mark, so the last position a cursor can take
    // is one less. An empty document has a count of 1, which leaves 0 as the only position.
    const int last = text->characterCount() - 1;
    QTextCursor cursor(text);
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    // insertText() replaces the selection and turns "\n" into a new paragraph, which typedText()
    // then reads back as "\n".
    cursor.insertText(QStringLiteral("\n"));
}

int QuestionSupport::indentWidth(const QString& code)
{
    int narrowest = 0;
    for (const QString& line : code.split(QLatin1Char('\n'))) {
        const qsizetype spaces
            = std::find_if(line.cbegin(), line.cend(), [](QChar c) { return c != u' '; }) - line.cbegin();
        // Lines without a leading space and lines made only of spaces say nothing about the indent
        // and are skipped. With indents of 4, 2 and 6 the result is 2; a line indented by a tab
        // counts as having no spaces.
        if (spaces > 0 && spaces < line.size() && (narrowest == 0 || spaces < narrowest))
            narrowest = int(spaces);
    }
    // A narrowest indent above 8 is not taken as one level, so 12 gives 4, as does code with no
    // indent.
    return narrowest > 0 && narrowest <= 8 ? narrowest : 4;
}

namespace {

// Calls `edit` with a cursor at the start of each line the selection covers, in one edit block.
template <typename Edit> void editLines(QQuickTextDocument* document, int start, int end, Edit edit)
{
    if (!document || !document->textDocument())
        return;
    QTextDocument* text = document->textDocument();
    const int last = text->characterCount() - 1;
    const int from = std::clamp(std::min(start, end), 0, last);
    int to = std::clamp(std::max(start, end), 0, last);
    QTextBlock first = text->findBlock(from);
    QTextBlock lastBlock = text->findBlock(to);
    // For "ab\ncd" with a selection from 0 to 3, the end sits at the start of "cd", so only "ab"
    // is edited. A bare cursor (start equal to end) keeps its line.
    if (to > from && lastBlock.position() == to && lastBlock != first)
        lastBlock = lastBlock.previous();
    QTextCursor cursor(text);
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // The block's position is read afresh on each pass, since edits to earlier lines have
        // shifted it. `edit` must not add or remove paragraph breaks, or the walk to lastBlock
        // would no longer match the selection.
        cursor.setPosition(block.position());
        edit(cursor, block.text());
        if (block == lastBlock)
            break;
    }
    cursor.endEditBlock();
}

} // namespace

void QuestionSupport::indentLines(QQuickTextDocument* document, int start, int end, int width)
{
    // A width of zero or less still indents by one space.
    const QString indent(std::max(width, 1), QLatin1Char(' '));
    editLines(document, start, end, [&indent](QTextCursor& cursor, const QString&) { cursor.insertText(indent); });
}

void QuestionSupport::outdentLines(QQuickTextDocument* document, int start, int end, int width)
{
    editLines(document, start, end, [width](QTextCursor& cursor, const QString& line) {
        // A leading tab counts as one whole level whatever the width. Otherwise up to `width`
        // spaces go: with a width of 4, three leading spaces lose all three and six lose four.
        int count = line.startsWith(QLatin1Char('\t')) ? 1 : 0;
        if (count == 0)
            while (count < line.size() && count < width && line.at(count) == u' ')
                ++count;
        if (count == 0)
            return;
        cursor.setPosition(cursor.position() + count, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

QString QuestionSupport::plainText(const QString& formatted)
{
    return plainTextFromFormattedHtml(formatted);
}

QStringList QuestionSupport::trueFalseChoices(const QStringList& choices)
{
    // A single choice is dropped too, not completed with a second one.
    if (choices.size() < 2)
        return { QStringLiteral("Vrai"), QStringLiteral("Faux") };
    return choices;
}

bool QuestionSupport::isAffirmative(const QString& label)
{
    static const QStringList affirmative { QStringLiteral("Vrai"), QStringLiteral("True"), QStringLiteral("Yes"),
        QStringLiteral("Oui") };
    // Case and surrounding spaces matter, so "vrai" gives false. Markup must be removed first, as
    // ChoiceListModel does with plainText().
    return affirmative.contains(label);
}

QStringList QuestionSupport::shuffledRightOptions(const QStringList& rightItems)
{
    QList<MatchingPair> pairs;
    for (const QString& right : rightItems)
        pairs.append(MatchingPair { {}, right });
    // The shared shuffle takes pairs, so each right text travels with an empty left side. The
    // namespace is spelled out because this member hides the free function of the same name.
    return korvane::shuffledRightOptions(pairs);
}

} // namespace korvane
