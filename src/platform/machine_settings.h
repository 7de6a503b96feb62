#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvane {

// What the machine's administrators set for every user of the client, in a place that only they
// can write. An empty text is a setting left to the build.
struct MachineSettings {
    QString apiBase;
    QString supportEmail;
    QString caFile; // where caCertificates was read from
    QByteArray caCertificates; // PEM, trusted besides the system's; empty without a ca_file
    // The school's X25519 public key that seals rescue copies (rescue_public_key), as its 32 raw
    // bytes; empty when the administrators leave it to the build.
    QByteArray rescuePublicKey;
};

struct MachineSettingsReading {
    QString place; // the file or the registry key, for messages
    std::optional<MachineSettings> settings; // nothing when the machine has none
    QString problem; // why the machine's settings are refused; empty when they are not
};

// The machine's settings where this platform keeps them: the file the build names on Linux
// (/etc/korvane/korvane.conf unless configured otherwise), the policy key
// HKEY_LOCAL_MACHINE\SOFTWARE\Policies\Korvane on Windows.
MachineSettingsReading readMachineSettings();

// Where readMachineSettings looks, for the help text.
QString machineSettingsPlace();

} // namespace korvane
