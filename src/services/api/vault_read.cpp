#include "services/api/vault_read.h"

#include "platform/secret_store.h"

#include <QCoro/QCoroSignal>

#include <exception>

namespace korvane {

std::shared_ptr<VaultRead> VaultRead::start(SecretStore& vault, const QString& key)
{
    std::shared_ptr<VaultRead> read(new VaultRead);
    try {
        // Left to run on its own: it finishes when the vault answers, whoever still waits then.
        run(vault.read(key), read);
    } catch (const std::exception& error) {
        read->_failure = QString::fromUtf8(error.what());
        read->settle(Outcome::Failed);
    }
    return read;
}

QCoro::Task<> VaultRead::run(QCoro::Task<std::optional<QString>> read, std::shared_ptr<VaultRead> into)
{
    try {
        std::optional<QString> value = co_await std::move(read);
        into->_value = std::move(value);
        into->settle(Outcome::Answered);
    } catch (const std::exception& error) {
        into->_failure = QString::fromUtf8(error.what());
        into->settle(Outcome::Failed);
    } catch (...) {
        into->_failure = QStringLiteral("unknown failure");
        into->settle(Outcome::Failed);
    }
}

void VaultRead::settle(Outcome outcome)
{
    _outcome = outcome;
    emit settled();
}

QCoro::Task<> VaultRead::wait(std::chrono::milliseconds bound)
{
    if (_outcome != Outcome::Pending || _givenUp)
        co_return;
    // Held across the wait: whoever asked may let go of the read meanwhile.
    const std::shared_ptr<VaultRead> self = shared_from_this();
    [[maybe_unused]] const auto answered = co_await qCoro(this, &VaultRead::settled, bound);
    if (_outcome == Outcome::Pending)
        _givenUp = true;
}

} // namespace korvane
