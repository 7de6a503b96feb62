#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace korvane {

class SecretStore;

// One read of a secret from the vault, shared by everyone who waits for it. Each wait is
// bounded, and once a wait has given up, later ones no longer wait at all; the read itself goes
// on, and an answer that comes late is kept here for whoever asks next. The read holds its share
// until the vault answers, so a late answer lands here even once everyone else has let go.
class VaultRead final : public QObject, public std::enable_shared_from_this<VaultRead> {
    Q_OBJECT

public:
    enum class Outcome { Pending, Answered, Failed };

    static std::shared_ptr<VaultRead> start(SecretStore& vault, const QString& key);

    // Until the vault answers, for at most `bound`.
    QCoro::Task<> wait(std::chrono::milliseconds bound);

    [[nodiscard]] Outcome outcome() const { return _outcome; }
    // The vault's answer, once it has answered: nothing when it holds no such secret.
    [[nodiscard]] const std::optional<QString>& value() const { return _value; }
    // Why the vault could not answer, once it failed.
    [[nodiscard]] const QString& failure() const { return _failure; }
    // A wait ran out before the vault answered.
    [[nodiscard]] bool givenUp() const { return _givenUp; }

signals:
    void settled();

private:
    VaultRead() = default;
    static QCoro::Task<> run(QCoro::Task<std::optional<QString>> read, std::shared_ptr<VaultRead> into);
    void settle(Outcome outcome);

    Outcome _outcome = Outcome::Pending;
    std::optional<QString> _value;
    QString _failure;
    bool _givenUp = false;
};

} // namespace korvane
