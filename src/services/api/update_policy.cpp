#include "services/api/update_policy.h"

#include "utils/failure.h"

namespace korvane {

PolicyText PolicyText::read(const Json& policy, const char* key)
{
    PolicyText field;
    field._key = QLatin1String(key);
    const Json* value = jsonMember(policy, key);
    if (!value || value->is_null())
        return field;
    if (value->is_string())
        field._text = QString::fromStdString(value->get<std::string>()).trimmed();
    else
        field._otherKind = true;
    return field;
}

std::optional<QString> PolicyText::value() const
{
    if (_otherKind)
        throw Failure::format(QStringLiteral("Invalid update policy field: %1").arg(_key));
    return _text;
}

UpdatePolicy readUpdatePolicy(const Json& policy)
{
    UpdatePolicy read;
    const Json* required = jsonMember(policy, "requireUpdate");
    read.requireUpdate = required && required->is_boolean() && required->get<bool>();
    if (const Json* latest = jsonMember(policy, "latestVersion"); latest && !latest->is_null())
        read.latestVersionText = jsonText(*latest).trimmed();
    read.latestVersion = PolicyText::read(policy, "latestVersion");
    read.downloadUrl = PolicyText::read(policy, "downloadUrl");
    read.installerSha256 = PolicyText::read(policy, "installerSha256");
    read.signerIdentity = PolicyText::read(policy, "signerIdentity");
    read.message = PolicyText::read(policy, "message");
    read.minVersion = PolicyText::read(policy, "minVersion");
    return read;
}

} // namespace korvane
