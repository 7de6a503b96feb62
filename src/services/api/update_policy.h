#pragma once

#include "utils/json_text.h"

#include <QString>

#include <optional>

namespace korvane {

// A text field of the update policy as the server sent it: absent (missing or null), text, or a
// value of another kind. A field of another kind fails only the check that needs it, so a policy
// with an odd field the client does not need still reads.
class PolicyText {
public:
    PolicyText() = default;
    static PolicyText read(const Json& policy, const char* key);

    // The text trimmed, or nothing when absent. Throws a Failure when the server sent another kind.
    [[nodiscard]] std::optional<QString> value() const;

    bool operator==(const PolicyText&) const = default;

private:
    QString _key;
    std::optional<QString> _text;
    bool _otherKind = false;
};

// The server's update policy for this client, read once.
struct UpdatePolicy {
    // Only the boolean true asks for an update.
    bool requireUpdate = false;
    // "latestVersion" of any kind in its text form, trimmed: what the on-demand check compares
    // with the installed version. None when missing or null.
    std::optional<QString> latestVersionText;
    PolicyText latestVersion;
    PolicyText downloadUrl;
    PolicyText installerSha256;
    PolicyText signerIdentity;
    PolicyText message;
    PolicyText minVersion;

    bool operator==(const UpdatePolicy&) const = default;
};

// Never throws; a value that is no object reads as a policy that asks for nothing.
UpdatePolicy readUpdatePolicy(const Json& policy);

} // namespace korvane
