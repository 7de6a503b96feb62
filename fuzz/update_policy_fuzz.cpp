// Both readings of the server's update policy: the start-up check, which opens the blocking
// dialog only with an address and a digest, and the on-demand check, which opens it only with a
// well-formed digest and otherwise says what waits. A field of the wrong kind is the one refusal
// they may throw (a Failure); the dialog's own refusal of an address and digest never throws.
//
// Input: the policy's JSON text, any JSON value. The installed version is "1.1.1" unless the policy's
// "fuzzCurrentVersion" text says otherwise.

#include "fuzz_support.h"
#include "services/update/update_decision.h"
#include "utils/bounded_json.h"
#include "utils/failure.h"

#include <QUrl>

using namespace korvane;

namespace {

bool requiresUpdate(const Json& policy)
{
    const Json* required = jsonMember(policy, "requireUpdate");
    return required && required->is_boolean() && required->get<bool>();
}

// The policy as the API hands it over: read once, then checked.
OnDemandUpdate onDemandUpdate(const Json& policy, const QString& currentVersion)
{
    return korvane::onDemandUpdate(readUpdatePolicy(policy), currentVersion);
}

std::optional<ForcedUpdateRequest> startupUpdateRequest(const Json& policy, const QString& currentVersion)
{
    return korvane::startupUpdateRequest(readUpdatePolicy(policy), currentVersion);
}

bool isTrimmed(const QString& text)
{
    return text == text.trimmed();
}

void checkRequest(const ForcedUpdateRequest& request, const QString& currentVersion)
{
    FUZZ_CHECK(request.currentVersion == currentVersion);
    FUZZ_CHECK(isTrimmed(request.downloadUrl) && isTrimmed(request.installerSha256));
    FUZZ_CHECK(request.installerSha256 == request.installerSha256.toLower());
    if (request.signerIdentity)
        FUZZ_CHECK(!request.signerIdentity->isEmpty() && isTrimmed(*request.signerIdentity));
    if (request.latestVersion)
        FUZZ_CHECK(isTrimmed(*request.latestVersion));
}

// What "Mettre à jour maintenant" accepts: an https address of an .exe and a digest.
void checkStartRefusal(const QString& downloadUrl, const QString& digest)
{
    std::optional<QString> refusal;
    try {
        refusal = updateStartRefusal(downloadUrl, digest);
    } catch (const std::exception& error) {
        fuzz::unexpected("updateStartRefusal", error);
    }
    if (refusal)
        return;
    const QUrl url(downloadUrl, QUrl::StrictMode);
    FUZZ_CHECK(url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
    FUZZ_CHECK(url.path().toLower().endsWith(QLatin1String(".exe")));
    FUZZ_CHECK(isSha256Digest(digest.trimmed().toLower()));
}

void checkStartup(const Json& policy, const QString& currentVersion)
{
    std::optional<ForcedUpdateRequest> request;
    try {
        request = startupUpdateRequest(policy, currentVersion);
    } catch (const Failure&) {
        FUZZ_CHECK(policy.is_object() && requiresUpdate(policy));
        return;
    }
    if (!policy.is_object() || !requiresUpdate(policy)) {
        FUZZ_CHECK(!request);
        return;
    }
    if (!request)
        return;
    checkRequest(*request, currentVersion);
    FUZZ_CHECK(!request->downloadUrl.isEmpty() && !request->installerSha256.isEmpty());
    if (request->latestVersion)
        FUZZ_CHECK(!request->latestVersion->isEmpty());
    FUZZ_CHECK(startupUpdateRequest(policy, currentVersion) == request);
    checkStartRefusal(request->downloadUrl, request->installerSha256);
}

void checkOnDemand(const Json& policy, const QString& currentVersion)
{
    OnDemandUpdate update;
    try {
        update = onDemandUpdate(policy, currentVersion);
    } catch (const Failure&) {
        FUZZ_CHECK(policy.is_object());
        return;
    }
    const Json* latestValue = jsonMember(policy, "latestVersion");
    const QString latest = latestValue && !latestValue->is_null() ? jsonText(*latestValue).trimmed() : QString();
    const bool newer = !latest.isEmpty() && latest != currentVersion;

    switch (update.outcome) {
    case OnDemandUpdate::Outcome::UpToDate:
        FUZZ_CHECK(!requiresUpdate(policy) && !newer);
        FUZZ_CHECK(update.message == QLatin1String("Application a jour."));
        break;
    case OnDemandUpdate::Outcome::OpenDialog:
        FUZZ_CHECK(requiresUpdate(policy) || newer);
        checkRequest(update.request, currentVersion);
        FUZZ_CHECK(!update.request.downloadUrl.isEmpty() && isSha256Digest(update.request.installerSha256));
        checkStartRefusal(update.request.downloadUrl, update.request.installerSha256);
        break;
    case OnDemandUpdate::Outcome::Message:
        FUZZ_CHECK(requiresUpdate(policy) || newer);
        FUZZ_CHECK(update.message
            == (latest.isEmpty() ? QStringLiteral("Une mise a jour est disponible.")
                                 : QStringLiteral("Version %1 disponible.").arg(latest)));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Read within the limits every server body is read with; a policy that is not an object
    // never reaches the reader in the client, but it promises the same for any value: a policy
    // that asks for nothing.
    BoundedJson parsed = parseBoundedJson(fuzz::text(data, size).toStdString());
    if (!parsed.value)
        return 0;
    const Json policy = std::move(*parsed.value);
    QString currentVersion = QStringLiteral("1.1.1");
    if (const Json* version = jsonMember(policy, "fuzzCurrentVersion"); version && version->is_string())
        currentVersion = QString::fromStdString(version->get<std::string>());

    checkStartup(policy, currentVersion);
    checkOnDemand(policy, currentVersion);

    // The dialog's refusal with whatever texts the policy holds, checked or not.
    const Json* url = jsonMember(policy, "downloadUrl");
    const Json* digest = jsonMember(policy, "installerSha256");
    checkStartRefusal(url ? jsonText(*url) : QString(), digest ? jsonText(*digest) : QString());
    return 0;
}
