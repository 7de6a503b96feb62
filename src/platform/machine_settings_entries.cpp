/*
 * Turns settings text or a QSettings group into key and value entries, then turns those entries
 * into MachineSettings. The first two functions only check form: entries must have a key and a
 * non-empty value. machineSettingsFromEntries knows which keys exist and what their values must
 * look like, and gets the certificate file through the reader its caller passes in. The first
 * error ends the work and comes back as a problem text, without any partial settings.
 */
#include "platform/machine_settings_entries.h"

#include "utils/rescue_public_key.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

namespace korvane {

namespace {

const QString kApiBase = QStringLiteral("api_base");
const QString kSupportEmail = QStringLiteral("support_email");
const QString kCaFile = QStringLiteral("ca_file");
const QString kRescuePublicKey = QStringLiteral("rescue_public_key");

SettingEntriesReading refusedEntries(QString problem)
{
    SettingEntriesReading reading;
    reading.problem = std::move(problem);
    return reading;
}

MachineSettingsReading refusedSettings(const QString& place, QString problem)
{
    MachineSettingsReading reading;
    reading.place = place;
    reading.problem = std::move(problem);
    return reading;
}

} // namespace

// Blank lines and lines starting with # or ; are skipped but still counted, so the numbers in
// messages match an editor's. A # later in a line belongs to the value.
SettingEntriesReading parseSettingEntries(QByteArrayView text)
{
    SettingEntriesReading reading;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Trimming also removes the carriage return of Windows line endings.
        const QString line = lines.at(index).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        // Only the first equals sign separates, so a value may contain more: "a = b=c" gives key
        // "a" and value "b=c". Base64 padding survives for the same reason.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const qsizetype number = index + 1;
        if (equals < 0)
            return refusedEntries(QStringLiteral("line %1 is not of the form key = value").arg(number));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.isEmpty())
            return refusedEntries(QStringLiteral("line %1 has no key").arg(number));
        if (value.isEmpty())
            return refusedEntries(QStringLiteral("line %1 gives %2 no value").arg(number).arg(key));
        // A repeated key is an error, so neither line silently wins over the other.
        if (reading.entries.contains(key))
            return refusedEntries(QStringLiteral("line %1 gives %2 a second time").arg(number).arg(key));
        reading.entries.insert(key, value);
    }
    return reading;
}

SettingEntriesReading settingEntries(const QSettings& settings)
{
    if (settings.status() != QSettings::NoError)
        return refusedEntries(QStringLiteral("it cannot be read"));
    SettingEntriesReading reading;
    // childKeys() lists the direct values only; those in subgroups are not looked at.
    for (const QString& key : settings.childKeys()) {
        const QVariant value = settings.value(key);
        // Checked before toString(), which would quietly turn a number into text.
        if (value.typeId() != QMetaType::QString)
            return refusedEntries(QStringLiteral("the value %1 is not a text").arg(key));
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return refusedEntries(QStringLiteral("the value %1 is empty").arg(key));
        reading.entries.insert(key, text);
    }
    return reading;
}

// An empty set of entries gives a reading with neither settings nor problem, which callers can
// tell apart from settings whose fields are all empty. Otherwise settings are filled in only after
// every check has passed.
MachineSettingsReading machineSettingsFromEntries(
    const QString& place, const SettingEntries& entries, const TrustedFileReader& readFile)
{
    // Unknown keys are refused before any value is examined, so a misspelt key is reported instead
    // of being ignored.
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (entry.key() != kApiBase && entry.key() != kSupportEmail && entry.key() != kCaFile
            && entry.key() != kRescuePublicKey) {
            return refusedSettings(place,
                QStringLiteral("unknown key %1 (known keys: %2, %3, %4, %5)")
                    .arg(entry.key(), kApiBase, kSupportEmail, kCaFile, kRescuePublicKey));
        }
    }
    MachineSettingsReading reading;
    reading.place = place;
    if (entries.isEmpty())
        return reading;
    MachineSettings settings;
    // A key that is absent gives an empty string here, which stands for a setting left to the
    // build.
    settings.apiBase = entries.value(kApiBase);
    settings.supportEmail = entries.value(kSupportEmail);
    settings.caFile = entries.value(kCaFile);
    if (const QString key = entries.value(kRescuePublicKey); !key.isEmpty()) {
        // A key that does not read would leave students without a rescue copy, or with one
        // nobody can open: said at start rather than at the end of an exam.
        const std::optional<QByteArray> raw = parseRescuePublicKey(key);
        if (!raw) {
            return refusedSettings(place,
                QStringLiteral("%1 is not an X25519 public key (give the base64 line of "
                               "`openssl pkey -pubout`)")
                    .arg(kRescuePublicKey));
        }
        settings.rescuePublicKey = *raw;
    }
    if (!settings.caFile.isEmpty()) {
        // A relative path would depend on the directory the client was started from.
        if (!QDir::isAbsolutePath(settings.caFile))
            return refusedSettings(
                place, QStringLiteral("%1 %2 is not an absolute path").arg(kCaFile, settings.caFile));
        TrustedFile file = readFile(settings.caFile);
        if (!file.problem.isEmpty())
            return refusedSettings(place, QStringLiteral("%1 %2: %3").arg(kCaFile, settings.caFile, file.problem));
        // The reader reports a missing file without a problem, but here the settings name the
        // file, so its absence is an error.
        if (!file.found)
            return refusedSettings(place, QStringLiteral("%1 %2 does not exist").arg(kCaFile, settings.caFile));
        settings.caCertificates = std::move(file.contents);
    }
    reading.settings = std::move(settings);
    return reading;
}

} // namespace korvane
