/*
 * Adds a name to the shared form and creates the account when the base class calls send(). A
 * failure is rethrown from there so that the base can show it and lower its busy flag, while
 * success resets the navigation to the hub.
 */
#include "screens/login/register_screen_controller.h"

#include "services/api/api_service.h"
#include "shell/navigator.h"
#include "utils/while_alive.h"

namespace korvane {

void RegisterScreenController::setName(const QString& name)
{
    if (_name == name)
        return;
    _name = name;
    emit nameChanged();
}

bool RegisterScreenController::hasEmptyField() const
{
    return _name.isEmpty() || email().isEmpty() || password().isEmpty();
}

QCoro::Task<> RegisterScreenController::send()
{
    QCoro::Task<Json> registration = _services.api.register_(_name.trimmed(), email().trimmed(), password().trimmed());
    const Outcome<Json> user = co_await guarded(this, std::move(registration));
    // Checked before anything else: past this point the code uses _services, a member of this
    // object.
    if (user.gone())
        co_return;
    if (const Failure* failure = user.failure())
        throw *failure; // the form shows it
    _services.navigator.resetTo(HubRoute {}, Transition::Slide);
}

void RegisterScreenController::backToLogin()
{
    _services.navigator.pop({}, Transition::None);
}

} // namespace korvane
