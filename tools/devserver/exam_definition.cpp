/*
 * Reads the fields of an exam's JSON definition and supplies defaults for the optional ones.
 * Schedules are stored as day offsets and local clock times, and become UTC texts through
 * localTimeMicros at the moment of the call, so the same exam yields new dates each day.
 */
#include "exam_definition.h"

#include "utils/iso_time.h"
#include "utils/json_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace korvane::devserver::exam_definition {

namespace {

std::string isoUtcAt(int dayOffset, const std::string& time)
{
    return isoUtcFromMicros(localTimeMicros(dayOffset, time)).toStdString();
}

} // namespace

std::int64_t localTimeMicros(int dayOffset, const std::string& time)
{
    // Text that is not a valid HH:mm time, such as 25:00, counts as midnight.
    const QTime clock = QTime::fromString(QString::fromStdString(time), QStringLiteral("HH:mm"));
    const QDateTime local(QDate::currentDate().addDays(dayOffset), clock.isValid() ? clock : QTime(0, 0));
    return local.toMSecsSinceEpoch() * 1000;
}

std::string id(const Json& exam)
{
    return exam.at("id").get<std::string>();
}

std::string title(const Json& exam)
{
    return exam.value("title", std::string("Examen"));
}

// The default covers a missing key; a value that is not a number makes value() throw.
int durationMinutes(const Json& exam)
{
    return exam.value("durationMinutes", 30);
}

bool isRestricted(const Json& exam)
{
    return exam.value("access", std::string("open")) == "restricted";
}

bool releasedByTeacher(const Json& exam)
{
    return exam.value("release", std::string("immediate")) == "teacher";
}

const Json& questions(const Json& exam)
{
    // Static, so that a reference to it stays valid after the return. Otherwise the result points
    // into exam, which must outlive it.
    static const Json none = Json::array();
    const auto found = exam.find("questions");
    return found != exam.end() && found->is_array() ? *found : none;
}

Json publicQuestions(const Json& exam)
{
    Json result = Json::array();
    for (const Json& entry : questions(exam))
        result.push_back(entry.at("question"));
    return result;
}

std::optional<std::pair<std::string, std::string>> scheduleTimes(const Json& exam)
{
    const auto found = exam.find("schedule");
    if (found == exam.end() || !found->is_object())
        return std::nullopt;
    const Json& schedule = *found;
    // Each missing part has its own default: an empty schedule object means today from 08:00 to
    // 10:00, local time.
    return std::make_pair(isoUtcAt(schedule.value("startDay", 0), schedule.value("startTime", std::string("08:00"))),
        isoUtcAt(schedule.value("endDay", 0), schedule.value("endTime", std::string("10:00"))));
}

std::string questionKey(const Json& question)
{
    const auto found = question.find("id");
    // A question without an id gets an empty key.
    return found == question.end() ? std::string() : jsonTextUtf8(*found);
}

} // namespace korvane::devserver::exam_definition
