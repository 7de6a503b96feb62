#pragma once

#include "services/api/exam_summary.h"
#include "services/api/user_profile.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {
class AppInfo;
}

namespace korvane::hub {

// What the hub and the profile dialog show of the student, with their fallbacks.
QString displayName(const std::optional<UserProfile>& user);
QString displayEmail(const std::optional<UserProfile>& user);
std::optional<QString> displayCampus(const std::optional<UserProfile>& user);
QString displayClassName(const std::optional<UserProfile>& user);
QString displayClassCode(const std::optional<UserProfile>& user);
// The badge shows the code, or the class name when there is no code.
QString classLabel(const std::optional<UserProfile>& user);

QString examTitle(const ExamSummary& exam);
std::optional<QDateTime> examStart(const ExamSummary& exam);

struct ExamCounts {
    int total = 0;
    int active = 0; // ongoing
    int pending = 0; // not completed
    int completed = 0;
};
ExamCounts countExams(const std::vector<ExamSummary>& exams);

// The exam the student should look at first: ongoing, then new, then restricted; earlier
// start first, exams with a start before those without; the server's order among equals.
std::optional<ExamSummary> nextExam(const std::vector<ExamSummary>& exams);

// The Evaluations tile's line under its title.
QString evaluationsSubtitle(const std::vector<ExamSummary>& exams);

// The installed version as the profile shows it: "1.4.2 (17)", the version alone without a
// build number, "Indisponible" when it cannot be read.
QString versionText(const AppInfo& appInfo);

} // namespace korvane::hub
