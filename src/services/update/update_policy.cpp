#include "services/update/update_policy.h"

#include "utils/failure.h"

namespace korvane {

namespace {

// A field that, when present and not null, must be text; trimmed.
std::optional<QString> optionalText(const Json& policy, const char* key)
{
    const auto found = policy.find(key);
    if (found == policy.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw Failure::withMessage(QStringLiteral("Invalid update policy field: %1").arg(QLatin1String(key)));
    return QString::fromStdString(found->get<std::string>()).trimmed();
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

std::optional<ForcedUpdateRequest> startupUpdateRequest(const Json& policy, const QString& currentVersion)
{
    const auto required = policy.find("requireUpdate");
    if (required == policy.end() || !required->is_boolean() || !required->get<bool>())
        return std::nullopt;

    ForcedUpdateRequest request;
    request.currentVersion = currentVersion;
    request.downloadUrl = optionalText(policy, "downloadUrl").value_or(QString());
    request.installerSha256 = optionalText(policy, "installerSha256").value_or(QString()).toLower();
    request.signerIdentity = nonEmpty(optionalText(policy, "signerIdentity"));
    optionalText(policy, "message");
    optionalText(policy, "minVersion");
    request.latestVersion = nonEmpty(optionalText(policy, "latestVersion"));

    if (request.downloadUrl.isEmpty() || request.installerSha256.isEmpty())
        return std::nullopt;
    return request;
}

} // namespace korvane
