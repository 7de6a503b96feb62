#pragma once

#include "screens/login/account_form_controller.h"

namespace korvane {

// Sign-in with an e-mail address and a password; success replaces this screen by the hub.
class LoginScreenController : public AccountFormController {
    Q_OBJECT

public:
    using AccountFormController::AccountFormController;

    // "Pas de compte ? Créer un compte": the registration screen above this one.
    Q_INVOKABLE void openRegistration();

protected:
    [[nodiscard]] bool hasEmptyField() const override;
    QCoro::Task<> send() override;
};

} // namespace korvane
