// The administrators' settings read from real files: the file and its folder are trusted only
// when nobody but their owner can have written them. The owner the client trusts is root; here
// it is the user running the test, so that no case needs root.
#include "platform/linux/machine_settings_file.h"
#include "platform/machine_settings_entries.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using korvane::machineSettingsFromEntries;
using korvane::MachineSettingsReading;
using korvane::readMachineSettingsFile;
using korvane::settingEntries;
using korvane::TrustedFile;

namespace {

// Far too short to hold a real certificate. soundFile expects exactly these bytes back, so reading
// the settings does not depend on the certificate itself being valid.
const QByteArray kPem = QByteArrayLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
// The X25519 public key of RFC 7748's first test vector, as `openssl pkey -pubout` prints it.
const QByteArray kRescueKeyLine = QByteArrayLiteral("MCowBQYDK2VuAyEAhSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=");
// The 32 bytes of the key alone. The line above decodes to 44 bytes, of which the first 12 are a
// header naming the algorithm; the reader must strip them.
const QByteArray kRescueKeyRaw
    = QByteArray::fromHex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");

// How a case spoils an otherwise sound layout.
enum class Spoil {
    // The layout stays sound; rows with this value go wrong through their contents instead.
    Nothing,
    FileGroupWritable,
    FileWorldWritable,
    FolderGroupWritable,
    FolderWorldWritable,
    // Leaves the files as they are and changes the owner the reader is told to trust, because
    // giving a file away would need root.
    OtherOwner,
    SymbolicLink,
    FolderInItsPlace,
    FifoInItsPlace,
    TooLarge,
    CaFileWorldWritable,
    CaFileSymbolicLink,
};

// chmod ignores the umask, so the mode on disk is exactly the one asked for, which the tests on
// permission bits depend on.
bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Returns false if the file can't be opened, fully written or given its mode. The default mode
// lets only the owner write, which the reader accepts.
bool writeFile(const QString& path, const QByteArray& contents, mode_t mode = 0644)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        return false;
    file.close();
    // The mode is set as a separate step because the umask limits the one a new file gets: under
    // 022, a file meant to be 0666 would end up 0644 and no longer be a bad case.
    return setMode(path, mode);
}

} // namespace

// Needed for the Spoil column of refusedFile_data. It stands outside the unnamed namespace because
// the macro specialises a Qt template and must be used at global scope.
Q_DECLARE_METATYPE(Spoil)

class MachineSettingsFileTest : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run. Only the folder inside it is rebuilt between cases;
    // files placed directly here, such as elsewhere.conf and policy.ini, stay until they are
    // overwritten.
    QTemporaryDir _root;

    [[nodiscard]] QString folder() const { return _root.filePath(QStringLiteral("etc-korvane")); }
    [[nodiscard]] QString settingsFile() const { return folder() + QStringLiteral("/korvane.conf"); }
    [[nodiscard]] QString caFile() const { return folder() + QStringLiteral("/school-ca.pem"); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a link, FIFO
    // or loosened mode left by one case can't reach the next.
    void init()
    {
        QVERIFY(_root.isValid());
        QDir(folder()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
        // mkpath follows the umask: under 002 the folder would be 0775, writable by its group, and
        // even the sound cases would be refused.
        QVERIFY(setMode(folder(), 0755));
    }

    // A reading has three outcomes: a problem and no settings when the file is refused, settings
    // and no problem when it is accepted, and neither when there is no file. The place is filled
    // in even in this last case.
    void absentFileLeavesTheBuildsSettings()
    {
        const MachineSettingsReading reading = readMachineSettingsFile(settingsFile(), ::geteuid());
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QVERIFY(!reading.settings);
        QCOMPARE(reading.place, settingsFile());
    }

    void soundFile()
    {
        // Must exist before the settings are read, since the reader loads the certificates that
        // ca_file points to in the same call.
        QVERIFY(writeFile(caFile(), kPem));
        // Besides the four keys, this covers what the format allows: comments starting with # or
        // ;, an empty line, an indented key, and blanks around the value or none around the equals
        // sign.
        QVERIFY(writeFile(settingsFile(),
            "# the school's server\n"
            "  api_base =  https://exams.school.example  \n"
            "\n"
            "; and its help desk\n"
            "support_email=it@school.example\n"
            "ca_file = "
                + QFile::encodeName(caFile()) + "\n" + "rescue_public_key = " + kRescueKeyLine + "\n"));
        const MachineSettingsReading reading = readMachineSettingsFile(settingsFile(), ::geteuid());
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QVERIFY(reading.settings);
        QCOMPARE(reading.settings->apiBase, QStringLiteral("https://exams.school.example"));
        QCOMPARE(reading.settings->supportEmail, QStringLiteral("it@school.example"));
        QCOMPARE(reading.settings->caFile, caFile());
        QCOMPARE(reading.settings->caCertificates, kPem);
        QCOMPARE(reading.settings->rescuePublicKey, kRescueKeyRaw);
    }

    // The example the package ships is accepted as it is, and says nothing until edited.
    void shippedExample()
    {
        // The macro has to be a string literal, supplied by the build, that gives the path of the
        // example.
        QFile example(QStringLiteral(KORVANE_CONF_EXAMPLE));
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QByteArray text = example.readAll();
        QVERIFY(writeFile(settingsFile(), text));
        MachineSettingsReading reading = readMachineSettingsFile(settingsFile(), ::geteuid());
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        // A file with only comments still yields settings, all of them empty, whereas an absent
        // file yields none.
        QVERIFY(reading.settings);
        QVERIFY(reading.settings->apiBase.isEmpty());
        QVERIFY(reading.settings->caFile.isEmpty());

        // Its keys, once uncommented, are the ones the client knows.
        QByteArray edited = text;
        edited.replace("# api_base", "api_base").replace("# support_email", "support_email");
        // The whole placeholder has to match the example's text exactly. If the example is
        // reworded, nothing is replaced and the key comparison below fails.
        edited.replace(
            "# rescue_public_key = MCowBQYDK2VuAyEA<the rest of the line>", "rescue_public_key = " + kRescueKeyLine);
        QVERIFY(writeFile(settingsFile(), edited));
        reading = readMachineSettingsFile(settingsFile(), ::geteuid());
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QCOMPARE(reading.settings->apiBase, QStringLiteral("https://exams.example-school.org"));
        QCOMPARE(reading.settings->supportEmail, QStringLiteral("support@example-school.org"));
        QCOMPARE(reading.settings->rescuePublicKey, kRescueKeyRaw);
    }

    // `mentions` is a fragment the problem must contain, not the full message. Bare literals suit
    // that column because QTest stores them as QString; for the same reason contents must be
    // written as QByteArray, or the value would not have its column's type.
    void refusedFile_data()
    {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("mentions");

        const QByteArray sound = "api_base = https://exams.school.example\n";
        QTest::newRow("file writable by its group")
            << Spoil::FileGroupWritable << sound << "writable by its group or by others (mode 0664)";
        QTest::newRow("file writable by anyone")
            << Spoil::FileWorldWritable << sound << "writable by its group or by others (mode 0646)";
        QTest::newRow("folder writable by its group") << Spoil::FolderGroupWritable << sound << "its folder";
        QTest::newRow("folder writable by anyone") << Spoil::FolderWorldWritable << sound << "(mode 0757)";
        QTest::newRow("owned by someone else") << Spoil::OtherOwner << sound << "is owned by user";
        QTest::newRow("a symbolic link") << Spoil::SymbolicLink << sound << "symbolic link";
        QTest::newRow("a folder in its place") << Spoil::FolderInItsPlace << sound << "not a regular file";
        QTest::newRow("a FIFO in its place") << Spoil::FifoInItsPlace << sound << "not a regular file";
        QTest::newRow("too large") << Spoil::TooLarge << sound << "larger than";
        QTest::newRow("line without =") << Spoil::Nothing << QByteArray("# servers\napi_base https://x.example\n")
                                        << "line 2 is not of the form key = value";
        // The text ends in a newline, so joining it to itself gives two complete lines. A repeated
        // key is refused even when both values are the same.
        QTest::newRow("key given twice") << Spoil::Nothing << sound + sound << "line 2 gives api_base a second time";
        QTest::newRow("key without value")
            << Spoil::Nothing << QByteArray("support_email =\n") << "line 1 gives support_email no value";
        // A hyphen in place of the underscore is enough: an unknown key refuses the file instead
        // of being skipped, so a typing error can't pass unnoticed.
        QTest::newRow("misspelt key") << Spoil::Nothing << QByteArray("api-base = https://x.example\n")
                                      << "unknown key api-base";
        QTest::newRow("rescue_public_key not a key")
            << Spoil::Nothing << QByteArray("rescue_public_key = MCowBQYDK2VuAyEAhSDw\n") << "not an X25519 public key";
        // An Ed25519 key (signatures) has the same length and another algorithm.
        QTest::newRow("rescue_public_key of another algorithm")
            << Spoil::Nothing
            << QByteArray("rescue_public_key = MCowBQYDK2VwAyEAhSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=\n")
            << "not an X25519 public key";
        QTest::newRow("relative ca_file")
            << Spoil::Nothing << QByteArray("ca_file = school-ca.pem\n") << "not an absolute path";
        QTest::newRow("missing ca_file") << Spoil::Nothing << QByteArray("ca_file = /nonexistent/korvane-ca.pem\n")
                                         << "does not exist";
        // The contents stay empty here because refusedFile writes the ca_file line itself, with
        // the path of the file it has just made.
        QTest::newRow("ca_file writable by anyone") << Spoil::CaFileWorldWritable << QByteArray() << "mode 0666";
        QTest::newRow("ca_file a symbolic link") << Spoil::CaFileSymbolicLink << QByteArray() << "symbolic link";
    }

    void refusedFile()
    {
        QFETCH(Spoil, spoil);
        QFETCH(QByteArray, contents);
        QFETCH(QString, mentions);

        // In both cases the settings file and its folder stay sound, so the refusal can only come
        // from the CA file.
        if (spoil == Spoil::CaFileWorldWritable || spoil == Spoil::CaFileSymbolicLink) {
            QVERIFY(writeFile(caFile(), kPem, spoil == Spoil::CaFileWorldWritable ? 0666 : 0644));
            if (spoil == Spoil::CaFileSymbolicLink) {
                const QString link = folder() + QStringLiteral("/link-ca.pem");
                // The target is a regular file with mode 0644, so the link is the only thing
                // wrong.
                QVERIFY(QFile::link(caFile(), link));
                contents = "ca_file = " + QFile::encodeName(link) + "\n";
            } else {
                contents = "ca_file = " + QFile::encodeName(caFile()) + "\n";
            }
        }
        uid_t trusted = ::geteuid();
        // Decides what stands at the settings path. The default branch writes a regular file, also
        // for the cases whose mode or trusted owner is changed further down.
        switch (spoil) {
        case Spoil::SymbolicLink: {
            const QString target = _root.filePath(QStringLiteral("elsewhere.conf"));
            QVERIFY(writeFile(target, contents));
            // The target is a sound regular file outside the folder, so following the link would
            // find settings that are acceptable in themselves.
            QVERIFY(QFile::link(target, settingsFile()));
            break;
        }
        case Spoil::FolderInItsPlace:
            QVERIFY(QDir().mkpath(settingsFile()));
            break;
        case Spoil::FifoInItsPlace:
            // Nothing ever writes to this FIFO, so a reader that opened it in the ordinary
            // blocking way would hang the test instead of failing it.
            QVERIFY(::mkfifo(QFile::encodeName(settingsFile()).constData(), 0644) == 0);
            break;
        case Spoil::TooLarge:
            // The 40-byte line plus 71680 # characters makes 71720 bytes. The addition is one long
            // comment, so size is the only reason to refuse the file.
            QVERIFY(writeFile(settingsFile(), contents + QByteArray(70 * 1024, '#')));
            break;
        default:
            QVERIFY(writeFile(settingsFile(), contents));
        }
        // Modes are loosened only after the file is written, because writeFile ends by setting
        // 0644 and would undo an earlier change.
        if (spoil == Spoil::FileGroupWritable)
            QVERIFY(setMode(settingsFile(), 0664));
        if (spoil == Spoil::FileWorldWritable)
            QVERIFY(setMode(settingsFile(), 0646));
        if (spoil == Spoil::FolderGroupWritable)
            QVERIFY(setMode(folder(), 0775));
        if (spoil == Spoil::FolderWorldWritable)
            QVERIFY(setMode(folder(), 0757));
        if (spoil == Spoil::OtherOwner)
            trusted = ::geteuid() + 1;

        const MachineSettingsReading reading = readMachineSettingsFile(settingsFile(), trusted);
        // A refusal gives no settings at all, not even the lines that were valid.
        QVERIFY(!reading.settings);
        QVERIFY2(reading.problem.contains(mentions), qPrintable(reading.problem));
    }

    // The Windows policy key, read through the same settings interface as an INI file here.
    void policyKeyValues()
    {
        const QString ini = _root.filePath(QStringLiteral("policy.ini"));
        {
            // The inner scope matters: QSettings writes its pending values to disk when destroyed,
            // so the file is complete before it is opened again for reading.
            QSettings written(ini, QSettings::IniFormat);
            written.setValue(QStringLiteral("api_base"), QStringLiteral(" https://exams.school.example "));
            written.setValue(QStringLiteral("support_email"), QStringLiteral("it@school.example"));
        }
        const QSettings policy(ini, QSettings::IniFormat);
        const auto entries = settingEntries(policy);
        QVERIFY2(entries.problem.isEmpty(), qPrintable(entries.problem));
        // Stands in for the reader of the CA file. The entries here contain no ca_file, so an
        // empty result is enough.
        const auto noFile = [](const QString&) { return TrustedFile {}; };
        const MachineSettingsReading reading
            = machineSettingsFromEntries(QStringLiteral("policy"), entries.entries, noFile);
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QCOMPARE(reading.settings->apiBase, QStringLiteral("https://exams.school.example"));
        QCOMPARE(reading.settings->supportEmail, QStringLiteral("it@school.example"));

        // A value of several texts (a multi-string value) is not a setting.
        {
            QSettings written(ini, QSettings::IniFormat);
            // Replaces the single text stored above under the same key; support_email keeps its
            // value, so the list is the only thing to object to.
            written.setValue(QStringLiteral("api_base"), QStringList { "https://a.example", "https://b.example" });
        }
        const QSettings listed(ini, QSettings::IniFormat);
        QVERIFY(settingEntries(listed).problem.contains(QLatin1String("api_base is not a text")));

        // No key at all: the build's settings.
        const QSettings absent(_root.filePath(QStringLiteral("absent.ini")), QSettings::IniFormat);
        // Reading a file that doesn't exist gives no entries and no problem, and no entries lead
        // to no settings, the same outcome as an absent settings file.
        const auto none = settingEntries(absent);
        QVERIFY(none.problem.isEmpty());
        QVERIFY(!machineSettingsFromEntries(QStringLiteral("policy"), none.entries, noFile).settings);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
QTEST_GUILESS_MAIN(MachineSettingsFileTest)
#include "machine_settings_file_test.moc"
