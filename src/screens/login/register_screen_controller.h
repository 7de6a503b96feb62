#pragma once

#include "screens/login/account_form_controller.h"

#include <QtQml/qqmlregistration.h>

namespace korvane {

// Creates an account; success opens the hub with nothing left beneath it.
// The base is named with its namespace, so that the QML type registration finds it.
class RegisterScreenController : public korvane::AccountFormController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)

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
