#pragma once

#include "screens/login/account_form_controller.h"

namespace korvane {

// Creates an account; success opens the hub with nothing left beneath it.
class RegisterScreenController : public AccountFormController {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    using AccountFormController::AccountFormController;

    [[nodiscard]] QString name() const { return _name; }
    void setName(const QString& name);

    // "Déjà un compte ? Se connecter": back to the sign-in screen beneath.
    Q_INVOKABLE void backToLogin();

signals:
    void nameChanged();

protected:
    [[nodiscard]] bool hasEmptyField() const override;
    QCoro::Task<> send() override;

private:
    QString _name;
};

} // namespace korvane
