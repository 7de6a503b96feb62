#pragma once

#include "services/api/exam_payload.h"
#include "services/api/exam_summary.h"
#include "services/api/user_profile.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace korvane {

// One type per screen, holding what that screen is opened with: a screen that needs something
// cannot be asked for without it. Each names its screen, for the console and the tests.

struct SplashRoute {
    static constexpr QLatin1String screen { "Splash" };
};

struct LoginRoute {
    static constexpr QLatin1String screen { "Login" };
};

struct RegisterRoute {
    static constexpr QLatin1String screen { "Register" };
};

struct HubRoute {
    static constexpr QLatin1String screen { "StudentHub" };
};

// The evaluations screen. The hub passes along what it already holds; what is missing is loaded.
struct HomeRoute {
    static constexpr QLatin1String screen { "Home" };
    std::optional<UserProfile> user;
    std::optional<std::vector<ExamSummary>> exams; // only once a load has succeeded
};

// An attempt the server has started.
struct ExamRoute {
    static constexpr QLatin1String screen { "Exam" };
    ExamRoute(ExamPayload payload, QString studentName)
        : payload(std::move(payload))
        , studentName(std::move(studentName))
    {
    }
    ExamPayload payload;
    QString studentName;
};

// The graded results of one submission.
struct ResultsRoute {
    static constexpr QLatin1String screen { "ExamResults" };
    explicit ResultsRoute(QString submissionId)
        : submissionId(std::move(submissionId))
    {
    }
    QString submissionId;
};

using Route = std::variant<SplashRoute, LoginRoute, RegisterRoute, HubRoute, HomeRoute, ExamRoute, ResultsRoute>;

// The name of the screen a route opens.
inline QString screenName(const Route& route)
{
    return std::visit([](const auto& opened) { return QString(opened.screen); }, route);
}

} // namespace korvane
