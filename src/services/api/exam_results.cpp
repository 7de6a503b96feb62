#include "services/api/exam_results.h"

#include <array>
#include <cmath>
#include <string_view>

namespace korvane {

namespace {

QString fromUtf8(const Json& string)
{
    return QString::fromStdString(string.get_ref<const std::string&>());
}

// The member `key` of `object` when both exist and the member is an object.
const Json* objectMember(const Json* object, std::string_view key)
{
    const Json* member = object ? jsonMember(*object, key) : nullptr;
    return member && member->is_object() ? member : nullptr;
}

// Scores and lengths are numbers, but decimal fields are often serialised as text ("72.5").
std::optional<double> numberOf(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double parsed = fromUtf8(*value).trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    return std::nullopt;
}

// Answers are text, but a server may send a matching answer as the object itself, or a number for
// a numeric answer: those read as their JSON text (an object then still shows as pairs) rather
// than as no answer, which would tell the student they gave none.
QString answerField(const Json& correction, std::string_view key)
{
    return jsonTextMember(correction, key).value_or(QString());
}

bool flagField(const Json& correction, std::string_view key)
{
    const Json* value = jsonMember(correction, key);
    return value && value->is_boolean() && value->get<bool>();
}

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

std::optional<QString> initialCodeOf(const Json& correction)
{
    const Json* question = objectMember(&correction, "question");
    const Json* questionOptions = objectMember(&correction, "questionOptions");
    const Json* options = objectMember(&correction, "options");
    const Json* ownOptions = objectMember(question, "options");

    struct Place {
        const Json* object;
        std::string_view key;
    };
    // Servers have carried the starting code under several names over time; the correction's own
    // fields come first, then the question record, then the options in their various homes.
    const std::array<Place, 17> places { {
        { &correction, "initialCode" },
        { &correction, "starterCode" },
        { &correction, "originalCode" },
        { &correction, "code" },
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
        std::optional<QString> code = place.object ? jsonStringMember(*place.object, place.key) : std::nullopt;
        if (code && !code->trimmed().isEmpty())
            return code;
    }
    return std::nullopt;
}

Correction readCorrection(const Json& object)
{
    Correction correction;
    correction.isCorrect = flagField(object, "isCorrect");
    correction.isPartial = flagField(object, "isPartial");
    if (std::optional<QString> type = jsonTextMember(object, "questionType"))
        correction.questionType = std::move(*type);
    // Sentences must be JSON strings: another kind counts as absent, so the card shows its default
    // rather than a number or a JSON dump where a sentence is expected.
    if (std::optional<QString> text = jsonStringMember(object, "questionText"))
        correction.questionText = std::move(*text);
    correction.pointsEarned = pointsField(object, "pointsEarned", correction.pointsEarned);
    correction.maxPoints = pointsField(object, "maxPoints", correction.maxPoints);
    correction.userAnswer = answerField(object, "userAnswer");
    correction.correctAnswer = answerField(object, "correctAnswer");
    correction.initialCode = initialCodeOf(object);
    if (std::optional<QString> feedback = jsonStringMember(object, "feedback"))
        correction.feedback = std::move(*feedback);
    return correction;
}

} // namespace

ExamResults readExamResults(const Json& payload)
{
    ExamResults results;
    if (const std::optional<QString> status = jsonStringMember(payload, "status");
        status == QLatin1String("pending_correction") || status == QLatin1String("pending_release")
        || status == QLatin1String("correction_failed"))
        results.pendingStatus = status;
    if (std::optional<QString> message = jsonStringMember(payload, "message"))
        results.pendingMessage = std::move(*message);

    if (const Json* submission = objectMember(&payload, "submission"))
        results.score = numberOf(jsonMember(*submission, "aiScore")).value_or(0.0);

    if (const Json* exam = objectMember(&payload, "exam")) {
        results.examTitle = jsonTextMember(*exam, "title");
        const std::optional<double> minutes = numberOf(jsonMember(*exam, "durationMinutes"));
        if (minutes && *minutes >= 0 && *minutes <= 1e12)
            results.durationMinutes = static_cast<qint64>(*minutes);
    }

    if (const Json* corrections = jsonMember(payload, "corrections"); corrections && corrections->is_array()) {
        results.correctionEntries = static_cast<qsizetype>(corrections->size());
        for (const Json& entry : *corrections) {
            if (entry.is_object())
                results.corrections.push_back(readCorrection(entry));
        }
    }
    return results;
}

} // namespace korvane
