#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace korvane {

// Where credentials live (the session token): the operating system's vault.
// Values never reach the preferences file or a console line.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace korvane
