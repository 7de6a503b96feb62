/*
 * Turns the server's JSON update policy into what the application does next. Both checks read the
 * policy through the same helpers, which trim text and throw on a field of the wrong kind. The
 * start-up check yields a request or nothing, while the on-demand check also has a message to fall
 * back on. The last function judges an address and digest by themselves, without the policy.
 * Nothing is kept between calls except the compiled digest pattern.
 */
#include "services/update/update_policy.h"

#include "utils/failure.h"

#include <QRegularExpression>
#include <QUrl>

namespace korvane {

namespace {

// A field that, when present and not null, must be text; trimmed.
std::optional<QString> optionalText(const Json& policy, const char* key)
{
    const auto found = policy.find(key);
    if (found == policy.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw Failure::format(QStringLiteral("Invalid update policy field: %1").arg(QLatin1String(key)));
    return QString::fromStdString(found->get<std::string>()).trimmed();
}

// Makes blank text the same as an absent field: "  " arrives here already trimmed to "" and leaves
// as none.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

bool isRequired(const Json& policy)
{
    // Only a JSON true counts. The text "true" or the number 1 reads as not required, without a
    // throw.
    const auto required = policy.find("requireUpdate");
    return required != policy.end() && required->is_boolean() && required->get<bool>();
}

// The installer's address, digest and signer, and the text fields both checks validate.
ForcedUpdateRequest installerRequest(const Json& policy, const QString& currentVersion)
{
    ForcedUpdateRequest request;
    request.currentVersion = currentVersion;
    request.downloadUrl = optionalText(policy, "downloadUrl").value_or(QString());
    // Lowered here because isSha256Digest accepts no capitals.
    request.installerSha256 = optionalText(policy, "installerSha256").value_or(QString()).toLower();
    request.signerIdentity = nonEmpty(optionalText(policy, "signerIdentity"));
    // The results are dropped on purpose: these calls are made for their throw, so a "minVersion"
    // of 3 fails the whole reading.
    optionalText(policy, "message");
    optionalText(policy, "minVersion");
    return request;
}

} // namespace

std::optional<ForcedUpdateRequest> startupUpdateRequest(const Json& policy, const QString& currentVersion)
{
    // Leaves before any text field is read, so a badly typed field throws only when an update is
    // required.
    if (!policy.is_object() || !isRequired(policy))
        return std::nullopt;

    ForcedUpdateRequest request = installerRequest(policy, currentVersion);
    request.latestVersion = nonEmpty(optionalText(policy, "latestVersion"));

    if (request.downloadUrl.isEmpty() || request.installerSha256.isEmpty())
        return std::nullopt;
    return request;
}

OnDemandUpdate onDemandUpdate(const Json& policy, const QString& currentVersion)
{
    if (!policy.is_object())
        throw Failure::format(QStringLiteral("Invalid update policy"));
    const auto latestValue = policy.find("latestVersion");
    const std::optional<QString> latest = latestValue == policy.end() || latestValue->is_null()
        ? std::nullopt
        : std::optional<QString>(jsonText(*latestValue).trimmed());
    const bool required = isRequired(policy);
    // Any difference counts, with no ordering of versions: "2.0.0" offered to an installed "2.1.0"
    // is newer here.
    const bool newer = latest && !latest->isEmpty() && *latest != currentVersion;
    if (!required && !newer)
        return { OnDemandUpdate::Outcome::UpToDate, {}, QStringLiteral("Application a jour.") };

    ForcedUpdateRequest request = installerRequest(policy, currentVersion);
    request.latestVersion = latest;
    if (!request.downloadUrl.isEmpty() && isSha256Digest(request.installerSha256))
        return { OnDemandUpdate::Outcome::OpenDialog, request, {} };
    // A required update can get here with no version or a blank one, hence the sentence without a
    // number.
    const QString message = latest && !latest->isEmpty() ? QStringLiteral("Version %1 disponible.").arg(*latest)
                                                         : QStringLiteral("Une mise a jour est disponible.");
    return { OnDemandUpdate::Outcome::Message, {}, message };
}

bool isSha256Digest(const QString& digest)
{
    // Anchored on the whole text: "$" alone would also accept a trailing newline.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return form.match(digest).hasMatch();
}

std::optional<QString> updateStartRefusal(const QString& downloadUrl, const QString& installerSha256)
{
    const QUrl url(downloadUrl, QUrl::StrictMode);
    // An empty address parses, without a scheme: it is refused as not secure.
    if (!downloadUrl.isEmpty() && !url.isValid())
        return QStringLiteral("URL invalide.");
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Lien de mise à jour non sécurisé (HTTPS requis).");
    if (!isSha256Digest(installerSha256.trimmed().toLower()))
        return QStringLiteral("Intégrité indisponible: SHA-256 invalide.");
    // Only the path is looked at: "/Setup.EXE?v=2" passes, "/get?file=setup.exe" is refused.
    if (!url.path().toLower().endsWith(QLatin1String(".exe")))
        return QStringLiteral("Une erreur est survenue ! (Windows)");
    return std::nullopt;
}

} // namespace korvane
