#include "screens/results/correction_cards.h"

#include "questions/question_factory.h"
#include "utils/bounded_json.h"
#include "utils/formatted_text.h"

#include <QStringList>

#include <array>
#include <string_view>

namespace korvane {

CorrectionPalette CorrectionPalette::of(CorrectionState state)
{
    switch (state) {
    case CorrectionState::Correct:
        return { QColor(0x02, 0x7A, 0x48), QColor(0xEC, 0xFD, 0xF3), QColor(0xD0, 0xE9, 0xD7),
            QStringLiteral("circle-check") };
    case CorrectionState::Partial:
        return { QColor(0xB5, 0x47, 0x08), QColor(0xFF, 0xFA, 0xEB), QColor(0xF3, 0xD7, 0xA6),
            QStringLiteral("alert-square-rounded") };
    case CorrectionState::Wrong:
        break;
    }
    return { QColor(0xB4, 0x23, 0x18), QColor(0xFE, 0xF3, 0xF2), QColor(0xF2, 0xC9, 0xC5), QStringLiteral("circle-x") };
}

QString correctionStateLabel(CorrectionState state)
{
    switch (state) {
    case CorrectionState::Correct:
        return QStringLiteral("Correcte");
    case CorrectionState::Partial:
        return QStringLiteral("Partiellement correcte");
    case CorrectionState::Wrong:
        break;
    }
    return QStringLiteral("Incorrecte");
}

const Json* asDynamicMap(const Json& value)
{
    return value.is_object() ? &value : nullptr;
}

Json parseJsonSafe(const QString& text)
{
    // The answer's text comes from the server like any body and is held to the same limits: an
    // object nested a million deep parses, then overflows the stack when it is copied or shown.
    BoundedJson parsed = parseBoundedJson(text.toStdString());
    return parsed.value && parsed.value->is_object() ? std::move(*parsed.value) : Json::object();
}

namespace {

QString fromUtf8(const Json& string)
{
    return QString::fromStdString(string.get_ref<const std::string&>());
}

// Text fields of the correction must be JSON strings; one of another kind is treated as absent,
// so the card shows the field's default ("Question", "Aucun commentaire.") rather than a number
// or a JSON dump where a sentence is expected.
std::optional<QString> textField(const Json& correction, std::string_view key)
{
    const Json* value = jsonMember(correction, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return fromUtf8(*value);
}

// Answers are text, but a server may send a matching answer as the object itself, or a number for
// a numeric answer: those are shown through their JSON text form (an object then still reads as
// pairs), rather than as "(Aucune reponse)", which would tell the student they gave none. Null
// counts as absent.
QString answerField(const Json& correction, std::string_view key)
{
    const Json* value = jsonMember(correction, key);
    if (!value || value->is_null())
        return {};
    return value->is_string() ? fromUtf8(*value) : jsonText(*value);
}

// Only a JSON true sets a flag: "true" as text, 1 or null leave it false, so an unreadable verdict
// never shows a question as correct.
bool flagField(const Json& correction, std::string_view key)
{
    const Json* value = jsonMember(correction, key);
    return value && value->is_boolean() && value->get<bool>();
}

// Points are numbers. Decimal fields are often serialised as text ("7.50"), so a text that is not
// blank is shown as written (trimmed); any other kind gives the default.
QString pointsField(const Json& correction, std::string_view key, const QString& fallback)
{
    const Json* value = jsonMember(correction, key);
    if (value && value->is_number())
        return jsonText(*value);
    if (value && value->is_string()) {
        const QString text = fromUtf8(*value).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

QString questionTypeField(const Json& correction)
{
    const Json* value = jsonMember(correction, "questionType");
    if (!value || value->is_null())
        return QStringLiteral("unknown");
    return jsonText(*value);
}

// The member `key` of `object` when both exist and the member is an object.
const Json* mapMember(const Json* object, std::string_view key)
{
    const Json* member = object ? jsonMember(*object, key) : nullptr;
    return member ? asDynamicMap(*member) : nullptr;
}

bool isCodeType(const QString& type)
{
    return type == QLatin1String("coding") || type == QLatin1String("debugging") || type == QLatin1String("tracing");
}

} // namespace

std::optional<QString> extractInitialCode(const Json& correction)
{
    const Json* object = asDynamicMap(correction);
    if (!object)
        return std::nullopt;
    const Json* question = mapMember(object, "question");
    const Json* questionOptions = mapMember(object, "questionOptions");
    const Json* options = mapMember(object, "options");
    const Json* ownOptions = mapMember(question, "options");

    struct Place {
        const Json* object;
        std::string_view key;
    };
    // Servers have carried the starting code under several names over time; the correction's own
    // fields come first, then the question record, then the options in their various homes.
    const std::array<Place, 17> places { {
        { object, "initialCode" },
        { object, "starterCode" },
        { object, "originalCode" },
        { object, "code" },
        { question, "initialCode" },
        { question, "starterCode" },
        { question, "originalCode" },
        { questionOptions, "code" },
        { questionOptions, "initialCode" },
        { questionOptions, "starterCode" },
        { options, "code" },
        { options, "initialCode" },
        { options, "starterCode" },
        { ownOptions, "code" },
        { ownOptions, "initialCode" },
        { ownOptions, "starterCode" },
        { ownOptions, "template" },
    } };
    for (const Place& place : places) {
        const Json* value = place.object ? jsonMember(*place.object, place.key) : nullptr;
        if (value && value->is_string()) {
            QString code = fromUtf8(*value);
            if (!code.trimmed().isEmpty())
                return code;
        }
    }
    return std::nullopt;
}

QList<MatchingEntry> matchingEntries(const QString& text)
{
    // Only text that is plainly an object is parsed: "A-1, B-2" or a leading blank stays raw.
    if (!text.startsWith(QLatin1Char('{')) || !text.contains(QLatin1Char(':')))
        return {};
    const Json object = parseJsonSafe(text);
    QList<MatchingEntry> entries;
    for (const auto& [key, value] : object.items())
        entries.append({ QString::fromStdString(key), jsonText(value) });
    return entries;
}

AnswerSection buildAnswerSection(const QString& label, const QString& text, const QColor& accent, const QString& type)
{
    AnswerSection section { label, accent };
    // An unshowable question stored the marker so the exam could be finished; it is no answer.
    const bool empty = text.isEmpty() || text.trimmed() == QLatin1String(kInvalidQuestionMarker);
    if (empty) {
        section.kind = AnswerBodyKind::Empty;
        section.text = kNoAnswerText;
    } else if (isCodeType(type)) {
        section.kind = AnswerBodyKind::Code;
        // The code view counts "\r\n" as one line break; with "\n" alone, positions in this text
        // are positions in the view, which the gutter numbers are placed by.
        section.text = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        section.lineStarts.append(0);
        for (qsizetype i = 0; i < section.text.size(); ++i) {
            if (section.text.at(i) == QLatin1Char('\n'))
                section.lineStarts.append(static_cast<int>(i + 1));
        }
        section.lineCount = static_cast<int>(section.lineStarts.size());
    } else if (type == QLatin1String("matching")) {
        section.text = text;
        section.entries = matchingEntries(text);
        section.kind = section.entries.isEmpty() ? AnswerBodyKind::Plain : AnswerBodyKind::Matching;
    } else {
        section.kind = AnswerBodyKind::Formatted;
        section.text = text;
    }
    return section;
}

CorrectionCard buildCorrectionCard(const Json& correction)
{
    // A correction of another kind reads as an empty one: a wrong card with every default.
    static const Json noCorrection = Json::object();
    const Json& c = correction.is_object() ? correction : noCorrection;

    CorrectionCard card;
    if (flagField(c, "isCorrect"))
        card.state = CorrectionState::Correct;
    else if (flagField(c, "isPartial"))
        card.state = CorrectionState::Partial;
    card.palette = CorrectionPalette::of(card.state);
    card.questionType = questionTypeField(c);
    card.questionText = textField(c, "questionText").value_or(QStringLiteral("Question"));
    card.points = pointsField(c, "pointsEarned", QStringLiteral("0")) + QLatin1Char('/')
        + pointsField(c, "maxPoints", QStringLiteral("100"));
    if (card.questionType == QLatin1String("debugging")) {
        if (const std::optional<QString> code = extractInitialCode(c))
            card.sections.append(buildAnswerSection(kInitialCodeLabel, *code, kInitialCodeAccent, card.questionType));
    }
    card.sections.append(
        buildAnswerSection(kYourAnswerLabel, answerField(c, "userAnswer"), kYourAnswerAccent, card.questionType));
    card.sections.append(buildAnswerSection(
        kCorrectAnswerLabel, answerField(c, "correctAnswer"), kCorrectAnswerAccent, card.questionType));
    card.feedback = textField(c, "feedback").value_or(kNoFeedbackText);
    return card;
}

namespace {

QString kindName(AnswerBodyKind kind)
{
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

QString stateName(CorrectionState state)
{
    switch (state) {
    case CorrectionState::Correct:
        return QStringLiteral("correct");
    case CorrectionState::Partial:
        return QStringLiteral("partial");
    case CorrectionState::Wrong:
        break;
    }
    return QStringLiteral("wrong");
}

// What a screen reader reads for the section's body: the words, without markup.
QString sectionDescription(const AnswerSection& section)
{
    switch (section.kind) {
    case AnswerBodyKind::Matching: {
        QStringList lines;
        for (const MatchingEntry& entry : section.entries)
            lines.append(entry.key + QStringLiteral(" -> ") + entry.value);
        return lines.join(QLatin1Char('\n'));
    }
    case AnswerBodyKind::Formatted:
        return plainTextFromFormattedHtml(section.text);
    case AnswerBodyKind::Empty:
    case AnswerBodyKind::Code:
    case AnswerBodyKind::Plain:
        break;
    }
    return section.text;
}

} // namespace

QVariantMap cardToVariant(const CorrectionCard& card)
{
    QVariantList sections;
    for (const AnswerSection& section : card.sections) {
        QVariantList lineStarts;
        for (int start : section.lineStarts)
            lineStarts.append(start);
        QVariantList entries;
        for (const MatchingEntry& entry : section.entries)
            entries.append(
                QVariantMap { { QStringLiteral("key"), entry.key }, { QStringLiteral("value"), entry.value } });
        sections.append(QVariantMap {
            { QStringLiteral("label"), section.label },
            { QStringLiteral("accent"), section.accent },
            { QStringLiteral("kind"), kindName(section.kind) },
            { QStringLiteral("text"), section.text },
            { QStringLiteral("lineCount"), section.lineCount },
            { QStringLiteral("lineStarts"), lineStarts },
            { QStringLiteral("entries"), entries },
            { QStringLiteral("accessibleName"), section.label },
            { QStringLiteral("accessibleDescription"), sectionDescription(section) },
        });
    }
    const QString stateLabel = correctionStateLabel(card.state);
    return {
        { QStringLiteral("state"), stateName(card.state) },
        { QStringLiteral("stateLabel"), stateLabel },
        { QStringLiteral("accent"), card.palette.accent },
        { QStringLiteral("soft"), card.palette.soft },
        { QStringLiteral("border"), card.palette.border },
        { QStringLiteral("icon"), card.palette.icon },
        { QStringLiteral("questionType"), card.questionType },
        { QStringLiteral("questionText"), card.questionText },
        { QStringLiteral("points"), card.points },
        { QStringLiteral("sections"), sections },
        { QStringLiteral("feedback"), card.feedback },
        { QStringLiteral("accessibleName"),
            stateLabel + QStringLiteral(", ") + card.points + QStringLiteral(" : ")
                + plainTextFromFormattedHtml(card.questionText) },
        { QStringLiteral("accessibleDescription"), plainTextFromFormattedHtml(card.feedback) },
    };
}

} // namespace korvane
