#pragma once

#include "utils/json_text.h"

#include <QString>

#include <optional>

namespace korvane {

// What the blocking update dialog is opened with.
struct ForcedUpdateRequest {
    QString currentVersion;
    std::optional<QString> latestVersion;
    QString downloadUrl;     // trimmed
    QString installerSha256; // trimmed, lower case
    std::optional<QString> signerIdentity;

    bool operator==(const ForcedUpdateRequest&) const = default;
};

// The start-up reading of the server's update policy: an update to install when the policy
// requires one and names both an installer address and its digest, nothing otherwise.
// Throws a Failure when a field that must be text (or null) holds another kind of value.
std::optional<ForcedUpdateRequest> startupUpdateRequest(const Json& policy, const QString& currentVersion);

} // namespace korvane
