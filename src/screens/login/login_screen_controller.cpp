#include "screens/login/login_screen_controller.h"

#include "platform/navigator.h"
#include "services/api/api_service.h"

#include <QPointer>

namespace korvane {

bool LoginScreenController::hasEmptyField() const
{
    return email().isEmpty() || password().isEmpty();
}

QCoro::Task<> LoginScreenController::send()
{
    QPointer<LoginScreenController> self(this);
    co_await _services.api.login(email().trimmed(), password().trimmed());
    if (self)
        _services.navigator.replace(Route { QStringLiteral("StudentHub"), {} }, Transition::Slide);
}

void LoginScreenController::openRegistration()
{
    _services.navigator.push(Route { QStringLiteral("Register"), {} }, Transition::None);
}

} // namespace korvane
