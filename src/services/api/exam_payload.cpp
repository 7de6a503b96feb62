#include "services/api/exam_payload.h"

#include "utils/answers_map.h"
#include "utils/exam_questions.h"
#include "utils/iso_time.h"

#include <cmath>
#include <limits>
#include <optional>

namespace korvane {

namespace {

constexpr qint64 defaultDurationMinutes = 30;

bool isNothing(const Json* value)
{
    return value == nullptr || value->is_null() || value->is_discarded();
}

// A whole number from a JSON number (fractions truncated toward zero) or from text holding
// one in decimal. Values beyond 64 bits saturate rather than wrap.
std::optional<qint64> wholeNumber(const Json& value)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto unsignedValue = value.get<std::uint64_t>();
        return unsignedValue > std::uint64_t(largest) ? largest : qint64(unsignedValue);
    }
    case Json::value_t::number_float: {
        const double truncated = std::trunc(value.get<double>());
        if (std::isnan(truncated))
            return std::nullopt;
        // 2^63 is the first double past the range; the smallest value is exactly -2^63.
        if (truncated >= 9223372036854775808.0)
            return largest;
        if (truncated <= -9223372036854775808.0)
            return smallest;
        return qint64(truncated);
    }
    case Json::value_t::string: {
        bool ok = false;
        const qint64 parsed = jsonText(value).trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A time the server may send or leave out: only ISO 8601 text counts, anything else is none.
std::optional<qint64> optionalTime(const Json& payload, const char* key)
{
    const Json* value = jsonMember(payload, key);
    return value && value->is_string() ? microsFromIso(jsonText(*value)) : std::nullopt;
}

} // namespace

qint64 deriveRemainingSeconds(const Json& payload)
{
    if (const Json* remaining = jsonMember(payload, "remainingSeconds")) {
        if (const auto seconds = wholeNumber(*remaining))
            return *seconds;
    }

    // A null duration says no more than a missing one, so durationMinutes still gets its turn.
    const Json* exam = jsonMember(payload, "exam");
    const Json* duration = exam ? jsonMember(*exam, "duration") : nullptr;
    if (isNothing(duration) && exam)
        duration = jsonMember(*exam, "durationMinutes");

    qint64 minutes = defaultDurationMinutes;
    if (!isNothing(duration)) {
        if (const auto read = wholeNumber(*duration))
            minutes = *read;
    }
    if (minutes < 0)
        minutes = 0;
    constexpr qint64 largestMinutes = std::numeric_limits<qint64>::max() / 60;
    return minutes > largestMinutes ? std::numeric_limits<qint64>::max() : minutes * 60;
}

std::optional<qint64> lastSyncedOnLocalClock(const ExamPayload& payload, qint64 receivedAt, qint64 margin)
{
    if (!payload.lastSyncedAt)
        return std::nullopt;
    // Without the server's clock, the two clocks are taken to agree.
    const qint64 offset = payload.serverTime ? receivedAt - *payload.serverTime : 0;
    return *payload.lastSyncedAt + offset - margin;
}

ExamPayload readExamPayload(const Json& payload)
{
    ExamPayload result;
    if (const Json* id = jsonMember(payload, "submissionId"))
        result.submissionId = normalizeQuestionId(*id);
    Json questions = Json::array();
    if (const Json* list = jsonMember(payload, "questions"); list && list->is_array())
        questions = *list;
    if (const Json* saved = jsonMember(payload, "savedAnswers"))
        result.answers = normalizeSavedAnswers(*saved);
    result.remainingSeconds = deriveRemainingSeconds(payload);

    const Json* exam = jsonMember(payload, "exam");
    const Json* title = exam ? jsonMember(*exam, "title") : nullptr;
    result.title = title && title->is_string() ? jsonText(*title) : QStringLiteral("Examen");
    result.lastSyncedAt = optionalTime(payload, "lastSyncedAt");
    result.serverTime = optionalTime(payload, "serverTime");
    if (const Json* violations = jsonMember(payload, "violationCount")) {
        if (const auto count = wholeNumber(*violations); count && *count >= 0)
            result.violationCount = static_cast<int>(std::min<qint64>(*count, 1000));
    }

    // Only a usable payload is reordered; an empty list has no order to change.
    if (!result.submissionId.isEmpty())
        applyDeterministicQuestionOrder(questions, result.submissionId);
    result.questions.reserve(qsizetype(questions.size()));
    for (const Json& entry : questions)
        result.questions.append(readExamQuestion(entry));
    return result;
}

} // namespace korvane
