#pragma once

#include "screens/screen_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// What the sign-in and registration screens share: the busy flag, the emptiness check, and how
// a request's outcome is shown. Each screen adds its fields and what it does on success.
class AccountFormController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sign-in and registration screens make their own")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged FINAL)

public:
    explicit AccountFormController(ScreenServices services, QObject* parent = nullptr);

    [[nodiscard]] bool busy() const { return _busy; }
    [[nodiscard]] QString email() const { return _email; }
    [[nodiscard]] QString password() const { return _password; }
    void setEmail(const QString& email);
    void setPassword(const QString& password);

    // The main button.
    Q_INVOKABLE void submit();

signals:
    void busyChanged();
    void emailChanged();
    void passwordChanged();

protected:
    // Whether any field is empty, tested on the raw text.
    [[nodiscard]] virtual bool hasEmptyField() const = 0;
    // Sends the form (trimmed values) and, on success, moves on.
    virtual QCoro::Task<> send() = 0;

    ScreenServices _services;

private:
    QCoro::Task<> run();
    void setBusy(bool busy);
    void _showErrorPopup(const QString& message);

    bool _busy = false;
    QString _email;
    QString _password;
};

} // namespace korvane
