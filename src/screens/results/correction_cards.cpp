/*
 * Turns a graded correction into the texts, icon and sections its card shows.
 * buildCorrectionCard() settles the verdict and calls buildAnswerSection() for each answer, which
 * picks one body kind from the text and the question type and fills the fields that kind uses. The
 * accessible functions work from the finished card or section and reduce formatted text to its
 * words.
 */
#include "screens/results/correction_cards.h"

#include "questions/question_factory.h"
#include "utils/bounded_json.h"
#include "utils/formatted_text.h"

#include <QCoreApplication>
#include <QStringList>

namespace korvane {

QString correctionIcon(ResultsTone::Verdict verdict)
{
    // There is no default case, so a compiler can warn when a verdict is added without an icon;
    // Wrong leaves the switch for the return below.
    switch (verdict) {
    case ResultsTone::Verdict::Correct:
        return QStringLiteral("circle-check");
    case ResultsTone::Verdict::Partial:
        return QStringLiteral("alert-square-rounded");
    case ResultsTone::Verdict::Wrong:
        break;
    }
    return QStringLiteral("circle-x");
}

QString correctionStateLabel(ResultsTone::Verdict verdict)
{
    switch (verdict) {
    case ResultsTone::Verdict::Correct:
        // Free functions have no tr(), so the translation context is named by hand; it must stay
        // the same as the one in the translation files.
        return QCoreApplication::translate("CorrectionCards", "Correcte");
    case ResultsTone::Verdict::Partial:
        return QCoreApplication::translate("CorrectionCards", "Partiellement correcte");
    case ResultsTone::Verdict::Wrong:
        break;
    }
    return QCoreApplication::translate("CorrectionCards", "Incorrecte");
}

QString noAnswerText()
{
    return QCoreApplication::translate("CorrectionCards", "(Aucune reponse)");
}

QString MatchingEntry::styledLine() const
{
    // Escaping comes first: done after the replacement, it would turn the inserted line-break tags
    // into visible text.
    const auto styled
        = [](const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")); };
    // Both texts go into a single arg() call, which fills the two places in one pass; with chained
    // calls, a key containing "%2" would itself be filled in.
    return QStringLiteral("<b>%1</b> -&gt; %2").arg(styled(key), styled(value));
}

Json parseJsonSafe(const QString& text)
{
    // The answer's text comes from the server like any body and is held to the same limits: an
    // object nested a million deep parses, then overflows the stack when it is copied or shown.
    BoundedJson parsed = parseBoundedJson(text.toStdString());
    // The value is tested before it is read, and moved out only when it is an object; text such as
    // "[1, 2]" parses but still gives an empty object.
    return parsed.value && parsed.value->is_object() ? std::move(*parsed.value) : Json::object();
}

namespace {

bool isCodeType(const QString& type)
{
    return type == QLatin1String("coding") || type == QLatin1String("debugging") || type == QLatin1String("tracing");
}

} // namespace

QList<MatchingEntry> matchingEntries(const QString& text)
{
    // Only text that is plainly an object is parsed: "A-1, B-2" or a leading blank stays raw.
    if (!text.startsWith(QLatin1Char('{')) || !text.contains(QLatin1Char(':')))
        return {};
    // Text that starts like an object but is cut short, such as {"A": 1 without its closing brace,
    // passes the test above and yields an empty object here, hence no entries.
    const Json object = parseJsonSafe(text);
    QList<MatchingEntry> entries;
    for (const auto& [key, value] : object.items())
        entries.append({ QString::fromStdString(key), jsonText(value) });
    return entries;
}

AnswerSection buildAnswerSection(
    const QString& label, const QString& text, ResultsTone::Answer tone, const QString& type)
{
    AnswerSection section { label, tone };
    // An unshowable question stored the marker so the exam could be finished; it is no answer.
    const bool empty = text.isEmpty() || text.trimmed() == QLatin1String(kInvalidQuestionMarker);
    // Emptiness is decided before the type, so an unanswered coding question gets the placeholder
    // and not an empty code block. Text made only of blanks does not count as empty.
    if (empty) {
        section.kind = AnswerBodyKind::Empty;
        section.text = noAnswerText();
    } else if (isCodeType(type)) {
        section.kind = AnswerBodyKind::Code;
        // The code view counts "\r\n" as one line break; with "\n" alone, positions in this text
        // are positions in the view, which the gutter numbers are placed by.
        section.text = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // The first line starts at 0 and each "\n" at i opens another at i + 1. For "a\r\nb\n" the
        // text becomes "a\nb\n", the starts are 0, 2 and 4, and lineCount is 3; the last start
        // equals the text's length, so it is a valid cursor position but not a valid index.
        section.lineStarts.append(0);
        for (qsizetype i = 0; i < section.text.size(); ++i) {
            if (section.text.at(i) == QLatin1Char('\n'))
                section.lineStarts.append(static_cast<int>(i + 1));
        }
        section.lineCount = static_cast<int>(section.lineStarts.size());
    } else if (type == QLatin1String("matching")) {
        // The raw text is set even when entries are found, so the fallback to Plain needs no
        // further step.
        section.text = text;
        section.entries = matchingEntries(text);
        section.kind = section.entries.isEmpty() ? AnswerBodyKind::Plain : AnswerBodyKind::Matching;
    } else {
        section.kind = AnswerBodyKind::Formatted;
        section.text = text;
    }
    return section;
}

CorrectionCard buildCorrectionCard(const Correction& correction)
{
    CorrectionCard card;
    // Correct wins if both flags are set; with neither, the card keeps its default verdict, Wrong.
    // The icon is derived afterwards because it depends on this choice.
    if (correction.isCorrect)
        card.verdict = ResultsTone::Verdict::Correct;
    else if (correction.isPartial)
        card.verdict = ResultsTone::Verdict::Partial;
    card.icon = correctionIcon(card.verdict);
    card.questionType = correction.questionType;
    card.questionText = correction.questionText;
    card.points = correction.pointsEarned + QLatin1Char('/') + correction.maxPoints;
    // The starting code is shown only for debugging questions, and only when the correction holds
    // it. Sections appear in the order they are appended, so this one comes before the student's
    // answer.
    if (card.questionType == QLatin1String("debugging") && correction.initialCode)
        card.sections.append(buildAnswerSection(
            kInitialCodeLabel, *correction.initialCode, ResultsTone::Answer::InitialCode, card.questionType));
    card.sections.append(
        buildAnswerSection(kYourAnswerLabel, correction.userAnswer, ResultsTone::Answer::Student, card.questionType));
    card.sections.append(buildAnswerSection(
        kCorrectAnswerLabel, correction.correctAnswer, ResultsTone::Answer::Expected, card.questionType));
    card.feedback = correction.feedback;
    return card;
}

QString AnswerSection::kindName() const
{
    // These strings are what QML compares to choose a body, so renaming one means changing the
    // view as well.
    switch (kind) {
    case AnswerBodyKind::Code:
        return QStringLiteral("code");
    case AnswerBodyKind::Matching:
        return QStringLiteral("matching");
    case AnswerBodyKind::Plain:
        return QStringLiteral("plain");
    case AnswerBodyKind::Formatted:
        return QStringLiteral("formatted");
    case AnswerBodyKind::Empty:
        break;
    }
    return QStringLiteral("empty");
}

QString AnswerSection::accessibleDescription() const
{
    switch (kind) {
    case AnswerBodyKind::Matching: {
        QStringList lines;
        // The raw key and value are joined here, not styledLine(), whose tags and escapes would
        // otherwise be read aloud.
        for (const MatchingEntry& entry : entries)
            lines.append(entry.key + QStringLiteral(" -> ") + entry.value);
        return lines.join(QLatin1Char('\n'));
    }
    case AnswerBodyKind::Formatted:
        return plainTextFromFormattedHtml(text);
    // These texts are returned untouched: running code through the markup stripper could drop
    // parts that look like tags.
    case AnswerBodyKind::Empty:
    case AnswerBodyKind::Code:
    case AnswerBodyKind::Plain:
        break;
    }
    return text;
}

QString cardAccessibleName(const CorrectionCard& card)
{
    return correctionStateLabel(card.verdict) + QStringLiteral(", ") + card.points + QStringLiteral(" : ")
        + plainTextFromFormattedHtml(card.questionText);
}

QString cardAccessibleDescription(const CorrectionCard& card)
{
    return plainTextFromFormattedHtml(card.feedback);
}

} // namespace korvane
