#include "platform/machine_settings.h"

#include "platform/machine_settings_entries.h"

#ifdef Q_OS_WIN
#include <QFile>
#include <QSettings>
#else
#include "platform/linux/machine_settings_file.h"
#endif

namespace korvane {

#ifdef Q_OS_WIN

namespace {

// Under Policies: only administrators can write it, as Windows sets it up.
const QString kPolicyKey = QStringLiteral(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Policies\Korvane)");

} // namespace

QString machineSettingsPlace()
{
    return kPolicyKey;
}

MachineSettingsReading readMachineSettings()
{
    const QSettings settings(kPolicyKey, QSettings::NativeFormat);
    const SettingEntriesReading entries = settingEntries(settings);
    if (!entries.problem.isEmpty()) {
        MachineSettingsReading reading;
        reading.place = kPolicyKey;
        reading.problem = entries.problem;
        return reading;
    }
    // The file's folder is the administrators' to protect (under Program Files, for instance).
    return machineSettingsFromEntries(kPolicyKey, entries.entries, [](const QString& path) {
        TrustedFile file;
        QFile certificates(path);
        if (!certificates.exists())
            return file;
        if (!certificates.open(QIODevice::ReadOnly)) {
            file.problem = QStringLiteral("it cannot be read: %1").arg(certificates.errorString());
            return file;
        }
        file.found = true;
        file.contents = certificates.readAll();
        return file;
    });
}

#else

QString machineSettingsPlace()
{
    return QStringLiteral(KORVANE_MACHINE_SETTINGS_FILE);
}

MachineSettingsReading readMachineSettings()
{
    // Root alone may have written what decides whom every user's client talks to.
    return readMachineSettingsFile(machineSettingsPlace(), 0);
}

#endif

} // namespace korvane
