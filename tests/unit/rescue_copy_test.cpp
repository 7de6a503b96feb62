// Sealed rescue copies: what the writer puts in the file, that only the school's key opens it,
// and that no byte of it can change unnoticed.

#include "services/rescue/rescue_copy.h"
#include "services/rescue/rescue_open.h"
#include "services/rescue/rescue_seal.h"
#include "utils/iso_time.h"
#include "utils/rescue_public_key.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using korvane::Json;
using korvane::RescueContent;
using korvane::RescueCopy;
using korvane::RescueWriteProblem;
using korvane::rescue::SchoolKey;

namespace {

QByteArray rawOf(const SchoolKey& key)
{
    const std::string raw = key.publicKey();
    return QByteArray(raw.data(), static_cast<qsizetype>(raw.size()));
}

RescueContent sampleContent()
{
    RescueContent content;
    content.submissionId = QStringLiteral("sub-42");
    content.student = korvane::rescueStudentOf(
        Json::parse(R"({"id": 12, "name": "Salma Benali", "email": "eleve@korvane.test", "className": "TC 2 A"})"));
    content.answers
        = Json::parse(R"({"q3": "Rabat", "q1": "B", "7": {"Fès": "Idrissides", "guillemets « »": "ligne suite"}})");
    content.answers["q9"] = "ligne\nsuite \"citée\" \\ fin";
    content.incidents = Json::parse(R"([{"type": "window_blur", "details": "Fenêtre quittée", "at": 1.5}])");
    content.createdAt = 1767229200123456;
    content.answersModifiedAt = 1767229190000000;
    content.clientVersion = QStringLiteral("1.1.1 (build 7)");
    return content;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

korvane::rescue::Opened openBytes(const QByteArray& bytes, const SchoolKey& key)
{
    return korvane::rescue::open(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), key);
}

} // namespace

class RescueCopyTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    SchoolKey _school = SchoolKey::generate();

private slots:
    void writtenCopyOpensWithTheSchoolsKey()
    {
        const QString path = _dir.filePath(QStringLiteral("copy.krescue"));
        const RescueContent content = sampleContent();
        const auto outcome = RescueCopy(rawOf(_school)).write(content, path);
        QVERIFY(outcome.written());
        QCOMPARE(outcome.copyId.size(), 32);

        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("KORVANE-RESCUE-1"));
        QVERIFY2(!bytes.contains("Rabat") && !bytes.contains("Salma"), "the content is readable in the file");
        const auto opened = openBytes(bytes, _school);
        QVERIFY2(opened.content, opened.refusal.c_str());
        QCOMPARE(*opened.content, RescueCopy::contentText(content, outcome.copyId, *content.createdAt));

        const Json json = Json::parse(*opened.content);
        QCOMPARE(json.size(), 8U);
        QCOMPARE(json["copyId"].get<std::string>(), outcome.copyId.toStdString());
        QCOMPARE(json["submissionId"].get<std::string>(), std::string("sub-42"));
        QCOMPARE(
            json["student"].dump(), std::string(R"({"id":12,"name":"Salma Benali","email":"eleve@korvane.test"})"));
        QCOMPARE(json["answers"].dump(), content.answers.dump());
        QCOMPARE(json["incidents"].dump(), content.incidents.dump());
        QCOMPARE(json["createdAt"].get<std::string>(), std::string("2026-01-01T01:00:00.123456Z"));
        QCOMPARE(json["answersModifiedAt"].get<std::string>(), std::string("2026-01-01T00:59:50.000Z"));
        QCOMPARE(json["clientVersion"].get<std::string>(), std::string("1.1.1 (build 7)"));

        struct stat status { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600U);
    }

    // Each copy has its own key, nonce and id: two copies of the same answers share nothing but
    // the magic and the key id.
    void twoCopiesOfTheSameAnswersDiffer()
    {
        const RescueCopy writer(rawOf(_school));
        const QString first = _dir.filePath(QStringLiteral("first.krescue"));
        const QString second = _dir.filePath(QStringLiteral("second.krescue"));
        const auto one = writer.write(sampleContent(), first);
        const auto two = writer.write(sampleContent(), second);
        QVERIFY(one.written() && two.written());
        QVERIFY(one.copyId != two.copyId);
        const QByteArray a = readAll(first);
        const QByteArray b = readAll(second);
        QCOMPARE(a.left(24), b.left(24));
        QVERIFY(a.mid(24, 44) != b.mid(24, 44));
    }

    void unsetTimesAndMissingStudentFields()
    {
        RescueContent content = sampleContent();
        content.createdAt.reset();
        content.answersModifiedAt.reset();
        content.student = korvane::rescueStudentOf(Json::parse(R"({"name": "Sans Id"})"));
        const QString path = _dir.filePath(QStringLiteral("untimed.krescue"));
        const qint64 before = korvane::nowMicrosSinceEpoch();
        QVERIFY(RescueCopy(rawOf(_school)).write(content, path).written());
        const auto opened = openBytes(readAll(path), _school);
        QVERIFY(opened.content);
        const Json json = Json::parse(*opened.content);
        QVERIFY(json["answersModifiedAt"].is_null());
        QVERIFY(*korvane::microsFromIso(QString::fromStdString(json["createdAt"].get<std::string>()))
            >= before / 1000 * 1000);
        QCOMPARE(json["student"].dump(), std::string(R"({"id":null,"name":"Sans Id","email":null})"));
    }

    // Any byte of the file changed, header or ciphertext or tag, and the copy does not open.
    void everyAlteredByteIsRefused()
    {
        RescueContent content = sampleContent();
        content.answers = Json::parse(R"({"1": "A"})");
        content.incidents = Json::array();
        const QString path = _dir.filePath(QStringLiteral("small.krescue"));
        QVERIFY(RescueCopy(rawOf(_school)).write(content, path).written());
        const QByteArray sound = readAll(path);
        QVERIFY(openBytes(sound, _school).content);
        for (qsizetype index = 0; index < sound.size(); ++index) {
            for (const char mask : { '\x01', '\x80' }) {
                QByteArray altered = sound;
                altered[index] = static_cast<char>(altered[index] ^ mask);
                const auto opened = openBytes(altered, _school);
                if (opened.content)
                    QFAIL(qPrintable(QStringLiteral("byte %1 changed and the copy still opened").arg(index)));
                QVERIFY(!opened.refusal.empty());
            }
        }
        for (const QByteArray& altered :
            { sound.left(sound.size() - 1), sound + '\0', sound.left(68 + 15), sound.left(10), QByteArray() }) {
            QVERIFY2(!openBytes(altered, _school).content, qPrintable(QString::number(altered.size())));
        }
    }

    void refusalsSayWhy_data()
    {
        QTest::addColumn<int>("spoil");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("another school's key") << 0 << "autre clé";
        QTest::newRow("not a copy") << 1 << "n'est pas une copie";
        QTest::newRow("a later version") << 2 << "version inconnue";
        QTest::newRow("ciphertext changed") << 3 << "altérée";
        QTest::newRow("truncated") << 4 << "tronquée";
    }

    void refusalsSayWhy()
    {
        QFETCH(int, spoil);
        QFETCH(QString, mentions);
        const QString path = _dir.filePath(QStringLiteral("why.krescue"));
        QVERIFY(RescueCopy(rawOf(_school)).write(sampleContent(), path).written());
        QByteArray bytes = readAll(path);
        SchoolKey key = _school;
        switch (spoil) {
        case 0:
            key = SchoolKey::generate();
            break;
        case 1:
            bytes = "PK\x03\x04 not a rescue copy at all";
            break;
        case 2:
            bytes[15] = '2';
            break;
        case 3:
            bytes[80] = static_cast<char>(bytes[80] ^ 0x20);
            break;
        case 4:
            bytes = bytes.left(70);
            break;
        }
        const auto opened = openBytes(bytes, key);
        QVERIFY(!opened.content);
        QVERIFY2(QString::fromStdString(opened.refusal).contains(mentions), opened.refusal.c_str());
    }

    void withoutASchoolKeyNothingIsWritten()
    {
        const QString path = _dir.filePath(QStringLiteral("none.krescue"));
        const RescueCopy writer { QByteArray() };
        QVERIFY(!writer.available());
        QCOMPARE(writer.write(sampleContent(), path).problem, RescueWriteProblem::NoSchoolKey);
        QVERIFY(!QFile::exists(path));
    }

    // A key of small order would seal every copy under a key anyone can compute.
    void aKeyOfSmallOrderSealsNothing()
    {
        const QString path = _dir.filePath(QStringLiteral("weak.krescue"));
        const auto outcome = RescueCopy(QByteArray(32, '\0')).write(sampleContent(), path);
        QCOMPARE(outcome.problem, RescueWriteProblem::Sealing);
        QVERIFY(!QFile::exists(path));
    }

    // The place is the student's choice; one that cannot be written says why and leaves what was
    // there untouched.
    void aPlaceThatCannotBeWritten()
    {
        const RescueCopy writer(rawOf(_school));
        const auto missing = writer.write(sampleContent(), _dir.filePath(QStringLiteral("no/such/folder/c.krescue")));
        QCOMPARE(missing.problem, RescueWriteProblem::Writing);
        QVERIFY(!missing.detail.isEmpty());

        const QString folder = _dir.filePath(QStringLiteral("read-only"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/c.krescue");
        QVERIFY(writer.write(sampleContent(), path).written());
        const QByteArray first = readAll(path);
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto refused = writer.write(sampleContent(), path);
        QVERIFY(
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QCOMPARE(refused.problem, RescueWriteProblem::Writing);
        QCOMPARE(readAll(path), first);
    }

    void defaultPlace()
    {
        QVERIFY(!RescueCopy::defaultFolder().isEmpty());
        QCOMPARE(
            RescueCopy::defaultFileName(QStringLiteral("a1-B_2")), QStringLiteral("korvane-secours-a1-B_2.krescue"));
        QCOMPARE(RescueCopy::defaultFileName(QStringLiteral("../../é x")), QStringLiteral("korvane-secours-x.krescue"));
        QCOMPARE(RescueCopy::defaultFileName(QStringLiteral("/")), QStringLiteral("korvane-secours-copie.krescue"));
    }

    void publicKeyForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const QString line = QString::fromStdString(_school.publicKeyLine());
        const QString raw = QString::fromLatin1(rawOf(_school).toBase64());
        QTest::newRow("PEM") << QStringLiteral("-----BEGIN PUBLIC KEY-----\n%1\n-----END PUBLIC KEY-----\n").arg(line)
                             << true;
        QTest::newRow("its base64 line") << line << true;
        QTest::newRow("the raw key in base64") << raw << true;
        QTest::newRow("with blanks around") << QStringLiteral("  %1 \r\n").arg(line) << true;
        QTest::newRow("an Ed25519 key") << QString(line).replace(
            QStringLiteral("MCowBQYDK2VuAyEA"), QStringLiteral("MCowBQYDK2VwAyEA"))
                                        << false;
        QTest::newRow("one byte short") << QString::fromLatin1(rawOf(_school).left(31).toBase64()) << false;
        QTest::newRow("not base64") << QStringLiteral("clé-de-l'école") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("armour alone") << QStringLiteral("-----BEGIN PUBLIC KEY-----\n-----END PUBLIC KEY-----")
                                      << false;
    }

    void publicKeyForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const std::optional<QByteArray> key = korvane::parseRescuePublicKey(text);
        QCOMPARE(key.has_value(), accepted);
        if (accepted)
            QCOMPARE(*key, rawOf(_school));
    }

    void schoolKeyPemRoundTrip()
    {
        const std::optional<SchoolKey> again = SchoolKey::fromPem(_school.privatePem());
        QVERIFY(again);
        QCOMPARE(again->publicKey(), _school.publicKey());
        QVERIFY(!SchoolKey::fromPem("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"));
        QVERIFY(!SchoolKey::fromPem(""));
    }
};

QTEST_GUILESS_MAIN(RescueCopyTest)
#include "rescue_copy_test.moc"
