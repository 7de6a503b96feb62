#pragma once

#include "platform/removable_volumes.h"
#include "services/rescue/rescue_copy.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

class AppInfo;
class IncidentLogger;
class Preferences;
struct ExamAttempt;

// The way out for answers the server does not hold: a copy sealed for the school, written to the
// student's documents folder, that the exam staff can collect and import.
class ExamRescue {
public:
    using Volumes = std::function<std::vector<RemovableVolume>()>;

    // volumes: the removable volumes plugged in now; the system's when none is given.
    ExamRescue(QByteArray schoolPublicKey, const ExamAttempt& attempt, const IncidentLogger& incidents,
        Preferences& preferences, const AppInfo& appInfo, Volumes volumes = {});

    // Whether a copy can be made at all: the school's key is configured.
    [[nodiscard]] bool available() const { return _copy.available(); }

    // Where the copy can go: the documents folder first, then each removable volume plugged in.
    struct Place {
        QString name;
        QString folder;
    };
    [[nodiscard]] std::vector<Place> places() const;

    // Seals the attempt as it stands and writes it into `folder`; the path written, or the reason
    // it was not.
    struct Written {
        std::optional<QString> path;
        QString problem;
    };
    [[nodiscard]] Written write(const QString& folder) const;

private:
    RescueCopy _copy;
    const ExamAttempt& _attempt;
    const IncidentLogger& _incidents;
    Preferences& _preferences;
    const AppInfo& _appInfo;
    Volumes _volumes;
};

} // namespace korvane
