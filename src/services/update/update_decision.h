#pragma once

#include "services/api/update_policy.h"

#include <QString>

#include <optional>

namespace korvane {

// What the blocking update dialog is opened with.
struct ForcedUpdateRequest {
    QString currentVersion;
    std::optional<QString> latestVersion;
    QString downloadUrl; // trimmed
    QString installerSha256; // trimmed, lower case
    std::optional<QString> signerIdentity;

    bool operator==(const ForcedUpdateRequest&) const = default;
};

// What the start-up check makes of the server's update policy: an update to install when the
// policy requires one and names both an installer address and its digest, nothing otherwise.
// Throws a Failure when a field it reads holds another kind of value than text.
std::optional<ForcedUpdateRequest> startupUpdateRequest(const UpdatePolicy& policy, const QString& currentVersion);

// What the on-demand check ends in: nothing to do, the blocking dialog, or a message.
struct OnDemandUpdate {
    enum class Outcome { UpToDate, OpenDialog, Message };
    Outcome outcome = Outcome::UpToDate;
    ForcedUpdateRequest request; // OpenDialog
    QString message; // UpToDate and Message
};

// The on-demand check: required when the policy says so, newer when "latestVersion" (any kind,
// as text) differs from the installed version. The dialog opens only with an address and a
// well-formed digest; otherwise the student is told a version waits. Throws a Failure when an
// update is due and a field it reads holds another kind of value than text.
OnDemandUpdate onDemandUpdate(const UpdatePolicy& policy, const QString& currentVersion);

// 64 lower-case hexadecimal digits.
bool isSha256Digest(const QString& digest);

// Why "Mettre à jour maintenant" cannot start with this address and digest, or nothing when it can.
std::optional<QString> updateStartRefusal(const QString& downloadUrl, const QString& installerSha256);

} // namespace korvane
