#pragma once

#include "platform/machine_settings.h"

#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <functional>

class QSettings;

namespace korvane {

// The machine's settings as their keys hold them: api_base, support_email, ca_file, rescue_public_key.
using SettingEntries = QMap<QString, QString>;

struct SettingEntriesReading {
    SettingEntries entries;
    QString problem; // empty when the text or the key could be read
};

// The administrators' file: one "key = value" a line; blank lines and lines that begin with '#'
// or ';' are left out. A line without '=', a key given twice or a key without value is refused,
// with its line number.
SettingEntriesReading parseSettingEntries(QByteArrayView text);

// The values of one settings group (the Windows policy key): every value must be a text.
SettingEntriesReading settingEntries(const QSettings& settings);

// A file the settings name, read the way the platform trusts it.
struct TrustedFile {
    bool found = false;
    QByteArray contents;
    QString problem; // why the file is refused; empty when it is not
};
using TrustedFileReader = std::function<TrustedFile(const QString& path)>;

// The settings the entries give. A key the client does not know is refused: a misspelt key would
// otherwise leave the build's value in place without a word. The certificates of ca_file (an
// absolute path) are read through `readFile`; a named file that is missing is refused. A
// rescue_public_key that is not an X25519 public key (utils/rescue_public_key.h) is refused.
MachineSettingsReading machineSettingsFromEntries(
    const QString& place, const SettingEntries& entries, const TrustedFileReader& readFile);

} // namespace korvane
