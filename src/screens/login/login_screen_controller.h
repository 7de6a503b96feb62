#pragma once

#include "screens/login/account_form_controller.h"

#include <QtQml/qqmlregistration.h>

namespace korvane {

// Sign-in with an e-mail address and a password; success replaces this screen, and anything
// opened over it, by the hub.
// The base is named with its namespace, so that the QML type registration finds it.
class LoginScreenController : public korvane::AccountFormController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")

public:
    using AccountFormController::AccountFormController;

    // "Pas de compte ? Créer un compte": the registration screen above this one.
    Q_INVOKABLE void openRegistration();

protected:
    [[nodiscard]] bool hasEmptyField() const override;
    QCoro::Task<> send() override;
};

} // namespace korvane
