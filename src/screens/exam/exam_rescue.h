#pragma once

#include "services/rescue/rescue_copy.h"

#include <QString>

#include <optional>

namespace korvane {

class AppInfo;
class IncidentLogger;
class Preferences;
struct ExamAttempt;

// The way out for answers the server does not hold: a copy sealed for the school, written to the
// student's documents folder, that the exam staff can collect and import.
class ExamRescue {
public:
    ExamRescue(QByteArray schoolPublicKey, const ExamAttempt& attempt, const IncidentLogger& incidents,
        Preferences& preferences, const AppInfo& appInfo);

    // Whether a copy can be made at all: the school's key is configured.
    [[nodiscard]] bool available() const { return _copy.available(); }

    // Seals the attempt as it stands and writes it; the path written, or the reason it was not.
    struct Written {
        std::optional<QString> path;
        QString problem;
    };
    [[nodiscard]] Written write() const;

private:
    RescueCopy _copy;
    const ExamAttempt& _attempt;
    const IncidentLogger& _incidents;
    Preferences& _preferences;
    const AppInfo& _appInfo;
};

} // namespace korvane
