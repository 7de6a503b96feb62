#include "services/api/exam_summary.h"

namespace korvane {

namespace {

std::optional<QString> textForm(const Json& exam, const char* key)
{
    const Json* value = jsonMember(exam, key);
    if (!value || value->is_null())
        return std::nullopt;
    return jsonText(*value);
}

std::optional<QString> text(const Json& exam, const char* key)
{
    const Json* value = jsonMember(exam, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

ExamSummary readExamSummary(const Json& exam)
{
    ExamSummary summary;
    summary.id = text(exam, "id");
    summary.title = textForm(exam, "title");
    if (auto status = textForm(exam, "status"))
        summary.status = std::move(*status);
    if (const Json* duration = jsonMember(exam, "durationMinutes"); duration && duration->is_number_integer())
        summary.durationMinutes = duration->get<qint64>();
    summary.questionCount = textForm(exam, "questionCount");
    summary.scheduledStart = textForm(exam, "scheduledStartTime");
    summary.scheduledEnd = textForm(exam, "scheduledEndTime");
    summary.hasSubmission = textForm(exam, "submissionId").has_value();
    summary.submissionId = text(exam, "submissionId");
    return summary;
}

std::vector<ExamSummary> readExamSummaries(const Json& list)
{
    std::vector<ExamSummary> exams;
    if (!list.is_array())
        return exams;
    for (const Json& exam : list) {
        if (exam.is_object())
            exams.push_back(readExamSummary(exam));
    }
    return exams;
}

} // namespace korvane
