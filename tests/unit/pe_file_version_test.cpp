// The installer's own file version, read from small programs that mingw-w64 built from
// tests/data/installer_version (make_fixtures.sh), and from those programs damaged on purpose.

#include "services/update/installer_version.h"
#include "services/update/pe_file_version.h"
#include "utils/failure.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;

// Lets the enum travel through QTest's data columns, which hold their cells by metatype.
Q_DECLARE_METATYPE(PeVersionError)

namespace {

// Reads a whole fixture into memory. A missing file aborts the run through qFatal, since the tests
// would otherwise go on with an empty array and fail for a misleading reason.
QByteArray fixture(const QString& name)
{
    // The directory macro must expand to a string literal, because it is joined to the next
    // literal at compile time.
    QFile file(QStringLiteral(KORVANE_TEST_DATA_DIR "/installer_version/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test program %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Runs the reader on bytes in memory, so a test can cut or alter a program without writing it to
// disk.
PeVersionResult versionOf(const QByteArray& bytes)
{
    PeMemory memory(bytes.constData(), std::size_t(bytes.size()));
    return readPeFileVersion(memory);
}

// The little-endian 32-bit value `value` written at `offset`.
QByteArray withValue(QByteArray bytes, qsizetype offset, quint32 value)
{
    // The lowest byte goes first: 0x00004551 is stored as 51 45 00 00. The array was taken by
    // value, so the caller's program stays intact for the next row.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// The inverse of withValue: it starts at the highest byte and shifts each one up. The cast to
// quint8 matters where char is signed, as a byte such as 0xF0 would otherwise widen to a negative
// number and overwrite the higher bits. Four bytes must exist at the offset.
quint32 valueAt(const QByteArray& bytes, qsizetype offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// Where VS_FIXEDFILEINFO begins: its signature, found in the bytes rather than by the walk
// under test.
qsizetype fixedInfoAt(const QByteArray& bytes)
{
    // The signature 0xFEEF04BD as it lies in a little-endian file. The first match counts, and the
    // result is -1 when there is none.
    return bytes.indexOf(QByteArray::fromHex("bd04effe"));
}

const FileVersion kFixtureVersion { { 9, 0, 0, 17 } };

} // namespace

// Tests the path from a program's bytes to the decision on an installer. The first tests read the
// version out of intact, altered and shortened programs; the next ones cover the order of versions
// and the parsing of the application's own version; the last puts these together on real files
// through requireNewerInstaller.
class PeFileVersionTest : public QObject {
    Q_OBJECT

private slots:
    void programs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<FileVersion>>("version");
        // Compared only when no version is expected. Rows that do expect one still have to fill
        // the column, so their NotProgram means nothing.
        QTest::addColumn<PeVersionError>("error");

        const QByteArray x64 = fixture(QStringLiteral("with_version_x64.exe"));
        const QByteArray x86 = fixture(QStringLiteral("with_version_x86.exe"));
        // The DOS header keeps the file offset of the PE signature at 0x3C.
        const qsizetype peAt = qsizetype(valueAt(x64, 0x3C));
        const qsizetype fixedAt = fixedInfoAt(x64);
        // Stops here if the signature was not found: the rows below compute offsets from fixedAt,
        // and -1 would put them outside the array or on unrelated bytes.
        QVERIFY(fixedAt > 0);
        using Version = std::optional<FileVersion>;

        QTest::newRow("PE32+") << x64 << Version(kFixtureVersion) << PeVersionError::NotProgram;
        QTest::newRow("PE32") << x86 << Version(kFixtureVersion) << PeVersionError::NotProgram;
        // An installer's payload follows its program: the version is still the program's.
        QTest::newRow("with a payload after it")
            << x64 + QByteArray(200000, 'z') << Version(kFixtureVersion) << PeVersionError::NotProgram;
        QTest::newRow("no resources") << fixture(QStringLiteral("without_version.exe")) << Version()
                                      << PeVersionError::NoVersion;
        QTest::newRow("empty") << QByteArray() << Version() << PeVersionError::NotProgram;
        QTest::newRow("a text file") << QByteArray(4096, 'a') << Version() << PeVersionError::NotProgram;
        // These 64 bytes still include the offset at 0x3C, but the PE header it points to is gone.
        QTest::newRow("DOS header alone") << x64.left(64) << Version() << PeVersionError::NotProgram;
        // An offset close to the 32-bit limit: adding 16 to 0xFFFFFFF0 in 32 bits gives 0, so a
        // bounds check done in that width could wrap round and pass.
        QTest::newRow("PE header past the end")
            << withValue(x64, 0x3C, 0xFFFFFFF0u) << Version() << PeVersionError::NotProgram;
        // Changes the first letter only, so the signature reads QE instead of PE.
        QTest::newRow("no PE signature") << withValue(x64, peAt, 0x00004551) << Version() << PeVersionError::NotProgram;
        // Enough is left to recognise a program, but not the data its headers refer to, hence
        // Damaged rather than NotProgram.
        QTest::newRow("headers only") << x64.left(1024) << Version() << PeVersionError::Damaged;
        // The cut leaves 20 of the 52 bytes of VS_FIXEDFILEINFO. The file version, at bytes 8 to
        // 15, is still there, yet an incomplete structure must not yield one.
        QTest::newRow("cut inside the version resource")
            << x64.left(fixedAt + 20) << Version() << PeVersionError::Damaged;
        // One less than the real signature 0xFEEF04BD, so just its lowest byte differs.
        QTest::newRow("fixed information without its signature")
            << withValue(x64, fixedAt, 0xFEEF04BCu) << Version() << PeVersionError::BadVersion;
        // wValueLength, just before the key: too short to hold VS_FIXEDFILEINFO.
        QByteArray shortValue = x64;
        // The version block starts 40 bytes before the fixed information: three 16-bit fields (6
        // bytes), the key VS_VERSION_INFO with its terminator in UTF-16 (32 bytes) and 2 bytes of
        // padding. Offset 2 is therefore the low byte of wValueLength, set to 51 where 52 are
        // needed.
        shortValue[fixedAt - 40 + 2] = char(51);
        QTest::newRow("value shorter than the fixed information")
            << shortValue << Version() << PeVersionError::BadVersion;
        QByteArray otherKey = x64;
        // Offset 6 is the first letter of the key, which becomes WS_VERSION_INFO.
        otherKey[fixedAt - 40 + 6] = 'W';
        QTest::newRow("another key") << otherKey << Version() << PeVersionError::BadVersion;
    }
    void programs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<FileVersion>, version);
        QFETCH(PeVersionError, error);
        const PeVersionResult result = versionOf(bytes);
        QCOMPARE(result.version, version);
        if (!version)
            QCOMPARE(result.error, error);
    }

    // Whatever length of the program is there, the reader answers without reading past it, and
    // gives the version only once all it needs is there.
    void everyPrefix()
    {
        const QByteArray x64 = fixture(QStringLiteral("with_version_x64.exe"));
        // The whole VS_FIXEDFILEINFO, which comes after the directories that lead to it.
        const qsizetype needed = fixedInfoAt(x64) + 52;
        // Both ends are included: length 0 is an empty program and x64.size() the whole one. The
        // switch must come at exactly needed bytes, so a reader that also asked for the rest of
        // the resource would fail here.
        for (qsizetype length = 0; length <= x64.size(); ++length) {
            // A copy of its own, so that the sanitizer sees any read past the prefix.
            const QByteArray prefix(x64.constData(), length);
            const PeVersionResult result = versionOf(prefix);
            if (length >= needed)
                QCOMPARE(result.version, std::optional(kFixtureVersion));
            else
                QVERIFY2(!result.version, qPrintable(QString::number(length)));
        }
    }

    void versionsInOrder()
    {
        QVERIFY(FileVersion({ 9, 0, 0, 17 }) > FileVersion({ 9, 0, 0, 16 }));
        // The first number that differs decides, however large the later ones are.
        QVERIFY(FileVersion({ 2, 5, 0, 0 }) > FileVersion({ 2, 4, 65535, 65535 }));
        // Numbers are compared by value; as text, 10 would come before 9.
        QVERIFY(FileVersion({ 10, 0, 0, 0 }) > FileVersion({ 9, 9, 9, 9 }));
        QCOMPARE(kFixtureVersion.text(), std::string("9.0.0.17"));
    }

    // The application's version and build number, read the way the installer is stamped.
    void runningVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<std::optional<FileVersion>>("expected");
        using Version = std::optional<FileVersion>;
        QTest::newRow("three numbers and a build") << "1.1.1"
                                                   << "7" << Version(FileVersion { { 1, 1, 1, 7 } });
        // The missing third number becomes 0, and the build still takes the fourth place.
        QTest::newRow("two numbers") << "2.5"
                                     << "3" << Version(FileVersion { { 2, 5, 0, 3 } });
        QTest::newRow("four numbers leave the build out") << "2.5.0.9"
                                                          << "3" << Version(FileVersion { { 2, 5, 0, 9 } });
        // An unusable build falls back to 0, whereas an unusable version, as in the later rows,
        // gives no result at all.
        QTest::newRow("build that is no number") << "1.1.1"
                                                 << "dev" << Version(FileVersion { { 1, 1, 1, 0 } });
        QTest::newRow("blanks around") << " 1.2.3 "
                                       << " 4 " << Version(FileVersion { { 1, 2, 3, 4 } });
        QTest::newRow("a suffix") << "1.1.1-beta"
                                  << "1" << Version();
        QTest::newRow("five numbers") << "1.1.1.1.1"
                                      << "1" << Version();
        // Qt's own number conversion accepts a leading plus sign, so parsing must reject it
        // separately.
        QTest::newRow("a sign") << "1.+1.1"
                                << "1" << Version();
        // Each part of a Windows file version has 16 bits, and 65536 is the first value that does
        // not fit.
        QTest::newRow("above 65535") << "1.65536.0"
                                     << "1" << Version();
        QTest::newRow("empty") << ""
                               << "1" << Version();
    }
    void runningVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(std::optional<FileVersion>, expected);
        QCOMPARE(runningFileVersion(version, build), expected);
    }

    // The check on a file on disk, with its failures as the student reads them.
    void newerInstallerRequired_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("failure"); // empty: accepted

        const QString file = QStringLiteral("with_version_x64.exe");
        // The running version becomes 8.9.9.200. Its high build does not help, because 9 against 8
        // already decides.
        QTest::newRow("older running version") << file << "8.9.9"
                                               << "200"
                                               << "";
        QTest::newRow("older build") << file << "9.0.0"
                                     << "16"
                                     << "";
        // Equal versions are refused: the installer has to be strictly newer.
        QTest::newRow("same build") << file << "9.0.0"
                                    << "17"
                                    << "Exception: Version de l'installateur refusée (9.0.0.17 n'est pas plus récente "
                                       "que 9.0.0.17)";
        QTest::newRow("newer running version")
            << file << "10.0.0"
            << "1"
            << "Exception: Version de l'installateur refusée (9.0.0.17 n'est pas plus récente que 10.0.0.1)";
        QTest::newRow("no version resource") << "without_version.exe"
                                             << "1.0.0"
                                             << "1"
                                             << "Exception: Version de l'installateur illisible (aucune ressource de "
                                                "version)";
        // The resource script is plain text, so it fails at the program check, before any search
        // for a version.
        QTest::newRow("not a program") << "version.rc"
                                       << "1.0.0"
                                       << "1"
                                       << "Exception: Version de l'installateur illisible (ce n'est pas un programme "
                                          "Windows)";
        // Here the installer is fine and the application's own version is at fault; the message
        // quotes that text as given.
        QTest::newRow("unreadable running version") << file << "1.x"
                                                    << "1"
                                                    << "Exception: Version de l'application illisible (1.x)";
    }
    void newerInstallerRequired()
    {
        QFETCH(QString, program);
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, failure);
        QString outcome;
        try {
            requireNewerInstaller(
                QStringLiteral(KORVANE_TEST_DATA_DIR "/installer_version/") + program, version, build);
        } catch (...) {
            // The refusals arrive as exceptions. Catching any type and turning it into text lets
            // one comparison cover both the kind of failure and its wording; without an exception,
            // outcome keeps its initial value.
            outcome = failureText(std::current_exception());
        }
        QCOMPARE(outcome, failure);
    }
};

QTEST_GUILESS_MAIN(PeFileVersionTest)

#include "pe_file_version_test.moc"
