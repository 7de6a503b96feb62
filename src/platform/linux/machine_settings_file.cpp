#include "platform/linux/machine_settings_file.h"

#include "platform/linux/admin_only_file.h"
#include "platform/machine_settings_entries.h"

namespace korvane {

namespace {

// Far beyond a few lines of settings or a bundle of certificates.
constexpr qsizetype kSettingsLimit = 64 * 1024;
constexpr qsizetype kCertificatesLimit = 1024 * 1024;

} // namespace

MachineSettingsReading readMachineSettingsFile(const QString& path, uid_t trustedOwner)
{
    MachineSettingsReading reading;
    reading.place = path;
    const TrustedFile file = readAdminOnlyFile(path, trustedOwner, kSettingsLimit);
    if (!file.problem.isEmpty()) {
        reading.problem = file.problem;
        return reading;
    }
    if (!file.found)
        return reading;
    const SettingEntriesReading entries = parseSettingEntries(file.contents);
    if (!entries.problem.isEmpty()) {
        reading.problem = entries.problem;
        return reading;
    }
    MachineSettingsReading settings = machineSettingsFromEntries(path, entries.entries,
        [trustedOwner](const QString& caFile) { return readAdminOnlyFile(caFile, trustedOwner, kCertificatesLimit); });
    // A file of comments only still says that the administrators chose the build's settings.
    if (!settings.settings && settings.problem.isEmpty())
        settings.settings = MachineSettings {};
    return settings;
}

} // namespace korvane
