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
    const std::optional<Json> user = co_await whileAlive(this, std::move(signIn));
    if (user)
        _services.navigator.replace(Route { QStringLiteral("StudentHub"), {} }, Transition::Slide);
}

void LoginScreenController::openRegistration()
{
    _services.navigator.push(Route { QStringLiteral("Register"), {} }, Transition::None);
}

} // namespace korvane
