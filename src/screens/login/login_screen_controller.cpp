#include "screens/login/login_screen_controller.h"

#include "services/api/api_service.h"
#include "shell/navigator.h"
#include "utils/while_alive.h"

namespace korvane {

bool LoginScreenController::hasEmptyField() const
{
    return email().isEmpty() || password().isEmpty();
}

QCoro::Task<> LoginScreenController::send()
{
    QCoro::Task<Json> signIn = _services.api.login(email().trimmed(), password().trimmed());
    const Outcome<Json> user = co_await guarded(this, std::move(signIn));
    if (user.gone())
        co_return;
    if (const Failure* failure = user.failure())
        throw *failure; // the form shows it
    // Not a replace of whatever is on top: the registration screen may have been opened over
    // this one meanwhile. The sign-in screen is the root, so the hub takes its place as the new
    // root, with nothing left beneath it to lead back.
    _services.navigator.resetTo(HubRoute {}, Transition::Slide);
}

void LoginScreenController::openRegistration()
{
    _services.navigator.push(RegisterRoute {}, Transition::None);
}

} // namespace korvane
