#include "services/update/installer_version.h"

#include "utils/failure.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace korvane {

namespace {

// The installer read where the version reader asks, never whole.
class FileBytes final : public PeBytes {
public:
    explicit FileBytes(QFile& file)
        : _file(file)
        , _size(std::uint64_t(std::max<qint64>(file.size(), 0)))
    {
    }
    [[nodiscard]] std::uint64_t size() const override { return _size; }
    bool read(std::uint64_t offset, std::byte* into, std::size_t length) override
    {
        if (!_file.seek(qint64(offset)))
            return false;
        return _file.read(reinterpret_cast<char*>(into), qint64(length)) == qint64(length);
    }

private:
    QFile& _file;
    std::uint64_t _size;
};

std::optional<std::uint16_t> part(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // Digits only: toUInt takes a sign or blanks as well.
    if (!ok || value > 0xffff || text.isEmpty()
        || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return std::uint16_t(value);
}

QString unreadableReason(PeVersionError error)
{
    switch (error) {
    case PeVersionError::NotProgram:
        return QCoreApplication::translate("Updater", "ce n'est pas un programme Windows");
    case PeVersionError::Damaged:
        return QCoreApplication::translate("Updater", "fichier endommagé");
    case PeVersionError::NoVersion:
        return QCoreApplication::translate("Updater", "aucune ressource de version");
    case PeVersionError::BadVersion:
        break;
    }
    return QCoreApplication::translate("Updater", "ressource de version invalide");
}

} // namespace

std::optional<FileVersion> runningFileVersion(const QString& version, const QString& buildNumber)
{
    const QStringList numbers = version.trimmed().split(QLatin1Char('.'));
    if (numbers.size() > 4)
        return std::nullopt;
    FileVersion running;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const auto value = part(numbers[i]);
        if (!value)
            return std::nullopt;
        running.parts[std::size_t(i)] = *value;
    }
    // A build number that is not a number leaves the last part at zero.
    if (numbers.size() < 4)
        running.parts[3] = part(buildNumber.trimmed()).value_or(0);
    return running;
}

void requireNewerInstaller(const QString& path, const QString& version, const QString& buildNumber)
{
    const auto running = runningFileVersion(version, buildNumber);
    if (!running) {
        throw Failure::client(
            QCoreApplication::translate("Updater", "Version de l'application illisible (%1)").arg(version));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Failure::client(
            QCoreApplication::translate("Updater", "Version de l'installateur illisible (%1)").arg(file.errorString()));
    }
    FileBytes bytes(file);
    const PeVersionResult read = readPeFileVersion(bytes);
    if (!read.version) {
        throw Failure::client(QCoreApplication::translate("Updater", "Version de l'installateur illisible (%1)")
                                  .arg(unreadableReason(read.error)));
    }
    if (*read.version <= *running) {
        throw Failure::client(
            QCoreApplication::translate(
                "Updater", "Version de l'installateur refusée (%1 n'est pas plus récente que %2)")
                .arg(QString::fromStdString(read.version->text()), QString::fromStdString(running->text())));
    }
}

} // namespace korvane
