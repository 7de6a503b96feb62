#include "screens/splash/splash_screen_controller.h"

#include "platform/app_info.h"
#include "platform/preferences.h"
#include "services/api/api_service.h"
#include "services/exam/local_exam_draft.h"
#include "services/update/update_decision.h"
#include "shell/navigator.h"
#include "utils/console_log.h"
#include "utils/failure.h"
#include "utils/iso_time.h"
#include "utils/while_alive.h"

namespace korvane {

SplashScreenController::SplashScreenController(ScreenServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
{
    _navigationTimer.setSingleShot(true);
    connect(&_navigationTimer, &QTimer::timeout, this, &SplashScreenController::_route);
}

void SplashScreenController::start()
{
    _bootstrap();
}

void SplashScreenController::setSignedIn(bool signedIn)
{
    if (_signedIn == signedIn)
        return;
    _signedIn = signedIn;
    emit signedInChanged();
}

void SplashScreenController::setState(State state)
{
    if (_state == state)
        return;
    _state = state;
    emit stateChanged();
}

QCoro::Task<> SplashScreenController::_bootstrap()
{
    const Outcome<void> cleaned = co_await guarded(this, _cleanUpLocalState());
    if (cleaned.gone() || cleaned.failure())
        co_return;
    const Outcome<void> migrated = co_await guarded(this, _performVersionMigration());
    if (migrated.gone() || migrated.failure())
        co_return;
    const Outcome<void> checked = co_await guarded(this, _checkLoginStatus());
    if (checked.gone() || checked.failure())
        co_return;

    const Outcome<bool> updateShown = co_await guarded(this, _checkForcedUpdate());
    if (updateShown.gone() || updateShown.failure())
        co_return;
    if (*updateShown) {
        // The update dialog stays above the splash, which never routes by itself.
        setState(State::UpdateRequired);
        co_return;
    }
    setState(State::Waiting);
    _navigationTimer.start(_services.timings.splashWait);
}

// First of all: the session check is the first to read the token, which a failed sign-out may
// have left in the vault.
QCoro::Task<> SplashScreenController::_cleanUpLocalState()
{
    try {
        const qint64 cutoff
            = nowMicrosSinceEpoch() - std::chrono::duration_cast<std::chrono::microseconds>(staleDraftAge).count();
        const int removed = LocalExamDraftStore(_services.preferences).removeUntouchedSince(cutoff);
        if (removed > 0)
            writeConsoleLine(lcExam, QStringLiteral("Removed %1 exam draft(s) untouched for 30 days.").arg(removed));
    } catch (...) {
        writeConsoleLine(
            lcExam, QStringLiteral("Old exam drafts not removed: ") + failureText(std::current_exception()));
    }
    // Reports its own failures; the vault's answer may come once the splash is gone.
    co_await _services.api.finishPendingTokenRemoval();
}

QCoro::Task<> SplashScreenController::_performVersionMigration()
{
    // Nothing here may keep the client from starting. Every step is taken before the one wait,
    // on the vault, after which nothing is touched: the splash, and with the client closing even
    // the services, may be gone when it answers.
    Preferences& preferences = _services.preferences;
    try {
        const QString running = _services.appInfo.version();
        const QString stored = preferences.getString(lastVersionKey).value_or(QString());
        if (running == signOutVersion && stored != signOutVersion) {
            // Drops the stored sign-in at once; only the vault's answer comes later.
            QCoro::Task<> signedOut = _services.api.clearUser();
            preferences.setString(lastVersionKey, running);
            co_await std::move(signedOut);
        } else {
            preferences.setString(lastVersionKey, running);
        }
    } catch (...) {
        writeConsoleLine(
            lcUpdate, QStringLiteral("Version migration skipped: ") + failureText(std::current_exception()));
    }
}

QCoro::Task<> SplashScreenController::_checkLoginStatus()
{
    std::optional<UserProfile> user;
    try {
        user = _services.api.getUser();
    } catch (...) {
        // An unreadable cached record counts as none: the student signs in again.
    }
    if (!user) {
        setSignedIn(false);
        co_return;
    }

    const QString userId = user->id;
    const bool usableId = !userId.isEmpty() && userId != QLatin1String("null");
    bool signedIn = usableId;
    // Only a server that refused the token sent with its request signs the student out. Without
    // a token (the vault has not answered, or holds none) the stored sign-in stays; there is no
    // session to work with, so the student signs in again.
    bool signOut = !usableId;
    if (usableId) {
        const Outcome<SessionCheck> verified = co_await guarded(this, _services.api.verifySession(userId));
        if (verified.gone())
            co_return;
        // No connection, a time-out or a server error: keep the stored sign-in.
        if (!verified.failure()) {
            signedIn = *verified == SessionCheck::Accepted;
            signOut = *verified == SessionCheck::Refused;
        }
    }
    if (signOut) {
        const Outcome<void> cleared = co_await guarded(this, _services.api.clearUser());
        if (cleared.gone())
            co_return;
        if (const Failure* failure = cleared.failure())
            writeConsoleLine(lcApp, QStringLiteral("Could not remove the stored sign-in: ") + failure->text());
    }
    setSignedIn(signedIn);
}

QCoro::Task<bool> SplashScreenController::_checkForcedUpdate()
{
    const QString version = _services.appInfo.version();
    const Outcome<UpdatePolicy> policy = co_await guarded(this, _services.api.getUpdatePolicy(version));
    // No answer or an error answer: start normally.
    if (policy.gone() || policy.failure())
        co_return false;
    try {
        const std::optional<ForcedUpdateRequest> request = startupUpdateRequest(*policy, version);
        if (!request)
            co_return false;
        if (_services.openForcedUpdate)
            co_return _services.openForcedUpdate(*request);
        writeConsoleLine(lcUpdate,
            QStringLiteral("Update required (version %1); the update dialog is not available yet.")
                .arg(request->latestVersion.value_or(QStringLiteral("unknown"))));
    } catch (...) {
        // A malformed policy: start normally.
    }
    co_return false;
}

void SplashScreenController::_route()
{
    setState(State::Routed);
    _services.navigator.replace(_signedIn ? Route(HubRoute {}) : Route(LoginRoute {}), Transition::Fade);
}

} // namespace korvane
