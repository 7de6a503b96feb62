#include "services/api/exam_summary.h"

namespace korvane {

ExamSummary readExamSummary(const Json& exam)
{
    ExamSummary summary;
    summary.id = jsonStringMember(exam, "id");
    summary.title = jsonTextMember(exam, "title");
    if (auto status = jsonTextMember(exam, "status"))
        summary.status = std::move(*status);
    if (const Json* duration = jsonMember(exam, "durationMinutes"); duration && duration->is_number_integer())
        summary.durationMinutes = duration->get<qint64>();
    summary.questionCount = jsonTextMember(exam, "questionCount");
    summary.scheduledStart = jsonTextMember(exam, "scheduledStartTime");
    summary.scheduledEnd = jsonTextMember(exam, "scheduledEndTime");
    summary.hasSubmission = jsonTextMember(exam, "submissionId").has_value();
    summary.submissionId = jsonStringMember(exam, "submissionId");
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
