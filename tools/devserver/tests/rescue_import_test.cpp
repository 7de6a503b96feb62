// Rescue copies written by the client's own writer, taken by the real development server: over
// POST /dev/import and through --import.

#include "server_process.h"
#include "services/rescue/rescue_copy.h"
#include "services/rescue/rescue_open.h"
#include "utils/iso_time.h"
#include "utils/rescue_public_key.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using korvane::RescueContent;
using korvane::RescueCopy;
using korvane::test::Json;
using korvane::test::Reply;
using korvane::test::ServerProcess;

namespace {

QByteArray describe(const Reply& reply)
{
    return QByteArray::number(reply.status) + ' ' + QByteArray::fromStdString(reply.raw);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string bytes(const QByteArray& data)
{
    return data.toStdString();
}

QString errorOf(const Reply& reply)
{
    return reply.body.is_object() && reply.body.contains("error")
        ? QString::fromStdString(reply.body["error"].get<std::string>())
        : QString();
}

} // namespace

class RescueImportTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    std::unique_ptr<ServerProcess> _server;
    QByteArray _schoolKey; // the server's public key, as the client is given it
    int _students = 0;

    QString dataDir() const { return _dir.filePath(QStringLiteral("data")); }

    struct Attempt {
        std::string token;
        Json user;
        std::string submissionId;
    };

    // A new student with an ongoing attempt, holding answers an earlier sync left on the server.
    Attempt ongoingAttempt()
    {
        Attempt attempt;
        const std::string email = "secours" + std::to_string(++_students) + "@korvane.test";
        const Reply registered = _server->post("/api/auth/register",
            Json {
                { "name", "Élève " + std::to_string(_students) }, { "email", email }, { "password", "motdepasse" } });
        if (registered.status != 200)
            qFatal("registration failed: %s", describe(registered).constData());
        attempt.token = registered.body["sessionToken"].get<std::string>();
        attempt.user = registered.body["user"];
        const Reply started = _server->post("/api/exam/start", Json { { "examId", "algo-bases" } }, attempt.token);
        if (started.status != 200)
            qFatal("start failed: %s", describe(started).constData());
        attempt.submissionId = started.body["submissionId"].get<std::string>();
        const Reply synced = _server->post("/api/exam/sync",
            Json { { "submissionId", attempt.submissionId }, { "answers", Json { { "101", "avant la panne" } } } },
            attempt.token);
        if (synced.status != 200)
            qFatal("sync failed: %s", describe(synced).constData());
        return attempt;
    }

    static RescueContent contentFor(const Attempt& attempt)
    {
        RescueContent content;
        content.submissionId = QString::fromStdString(attempt.submissionId);
        content.student = korvane::rescueStudentOf(attempt.user);
        // Key order, nesting, escapes and text beyond ASCII must all come through as they are.
        content.answers = Json::parse(
            R"json({"106": {"Pile": "empiler / dépiler", "File": "enfiler"}, "101": "O(log n)", "103": "", "104": "B"})json");
        content.answers["105"] = "for (i = 0; i < n; i++) {\n\tprint(\"é\\n\");\n}";
        content.incidents = Json::parse(
            R"json([{"id": "1767225600123456", "type": "window_blur", "timestamp": "2026-01-01T00:00:00.123456Z", "details": "Fenêtre quittée"}])json");
        content.answersModifiedAt = korvane::nowMicrosSinceEpoch() - 5000000;
        content.clientVersion = QStringLiteral("1.1.1 (build 1)");
        return content;
    }

    QString written(const RescueContent& content, const QString& name, const QByteArray& key)
    {
        const QString path = _dir.filePath(name);
        const auto outcome = RescueCopy(key).write(content, path);
        if (!outcome.written())
            qFatal("the copy was not written: %s", qPrintable(outcome.detail));
        return path;
    }

    Json storedAttempt(const std::string& submissionId)
    {
        const Json state = _server->get("/dev/state").body;
        for (const Json& attempt : state["attempts"]) {
            if (attempt["submissionId"] == submissionId)
                return attempt;
        }
        return Json();
    }

    Reply importCopy(const QString& path) { return _server->send("POST", "/dev/import", bytes(readAll(path))); }

    // korvane-devserver --import, on the data folder of the running server.
    std::pair<int, QString> importByCommand(const QString& path, const QStringList& more = {})
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(DEVSERVER_BINARY),
            QStringList { QStringLiteral("--data"), dataDir(), QStringLiteral("--import"), path } + more);
        if (!process.waitForFinished(60000))
            return { -1, QStringLiteral("did not end") };
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll()) };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        _server = std::make_unique<ServerProcess>(dataDir(), _dir.filePath(QStringLiteral("server.log")));
        QVERIFY2(_server->start(), qPrintable(_server->error()));
        // Made at the first start, kept in the data folder, the private half readable by its owner alone.
        const QByteArray line = readAll(dataDir() + QStringLiteral("/rescue-public-key.txt")).trimmed();
        QVERIFY2(_server->log().contains(QString::fromLatin1(line)), qPrintable(_server->log()));
        const auto key = korvane::parseRescuePublicKey(QString::fromLatin1(line));
        QVERIFY2(key, line.constData());
        _schoolKey = *key;
        QCOMPARE(QFile::permissions(dataDir() + QStringLiteral("/rescue-key.pem")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    void cleanupTestCase()
    {
        if (_server)
            QCOMPARE(_server->stop(), 0);
    }

    // The server down at time-up, the copy written; the server back, the copy taken: the attempt is
    // submitted with the copy's answers, byte for byte, and the copy cannot be taken twice.
    void copyOfAnOngoingAttemptIsSubmitted()
    {
        const Attempt attempt = ongoingAttempt();
        const RescueContent content = contentFor(attempt);
        const QString path = written(content, QStringLiteral("copy.krescue"), _schoolKey);

        const Reply taken = importCopy(path);
        QVERIFY2(taken.status == 200, describe(taken));
        QCOMPARE(taken.body["submissionId"].get<std::string>(), attempt.submissionId);
        QCOMPARE(taken.body["status"].get<std::string>(), std::string("submitted"));
        QCOMPARE(taken.body["answersTaken"].get<int>(), 5);
        QCOMPARE(taken.body["incidentsTaken"].get<int>(), 1);
        QCOMPARE(taken.body["writtenAfterDeadline"].get<bool>(), false);

        const Json stored = storedAttempt(attempt.submissionId);
        QCOMPARE(stored["status"].get<std::string>(), std::string("submitted"));
        QCOMPARE(
            QByteArray::fromStdString(stored["answers"].dump()), QByteArray::fromStdString(content.answers.dump()));
        QCOMPARE(
            QByteArray::fromStdString(stored["incidents"].dump()), QByteArray::fromStdString(content.incidents.dump()));
        QVERIFY(_server->log().contains(QStringLiteral("rescue import: took 5 answers and 1 incidents for %1")
                                            .arg(QString::fromStdString(attempt.submissionId))));

        const Reply again = importCopy(path);
        QCOMPARE(again.status, 409);
        QVERIFY2(errorOf(again).contains(QStringLiteral("déjà importée")), describe(again));
        // Another copy of the same attempt finds it ended: the server's answers stay.
        const Reply later = importCopy(written(content, QStringLiteral("later.krescue"), _schoolKey));
        QCOMPARE(later.status, 409);
        QVERIFY2(errorOf(later).contains(QStringLiteral("déjà submitted")), describe(later));
        QCOMPARE(storedAttempt(attempt.submissionId)["answers"].dump(), content.answers.dump());
        QVERIFY(_server->log().contains(QStringLiteral("rescue import refused: ")));
    }

    // Nothing but a sound copy, for this server, of this student's open attempt, is taken; and a
    // refused copy leaves the attempt as it was.
    void refusedCopiesChangeNothing_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("one byte of the answers changed") << "flip-content" << 400 << "altérée";
        QTest::newRow("one byte of the header changed") << "flip-header" << 400 << "altérée";
        QTest::newRow("the tag changed") << "flip-tag" << 400 << "altérée";
        QTest::newRow("cut short") << "truncate" << 400 << "altérée";
        QTest::newRow("sealed for another key") << "other-key" << 400 << "autre clé";
        QTest::newRow("not a copy") << "not-a-copy" << 400 << "pas une copie";
        QTest::newRow("no body") << "empty" << 400 << "pas une copie";
        QTest::newRow("another student named") << "other-student" << 403 << "autre élève";
        QTest::newRow("an unknown attempt") << "unknown-attempt" << 404 << "introuvable";
    }

    void refusedCopiesChangeNothing()
    {
        QFETCH(QString, spoil);
        QFETCH(int, status);
        QFETCH(QString, mentions);
        const Attempt attempt = ongoingAttempt();
        RescueContent content = contentFor(attempt);
        QByteArray key = _schoolKey;
        if (spoil == QLatin1String("other-key")) {
            const std::string other = korvane::rescue::SchoolKey::generate().publicKey();
            key = QByteArray(other.data(), static_cast<qsizetype>(other.size()));
        }
        if (spoil == QLatin1String("other-student"))
            content.student["id"] = attempt.user["id"].get<std::int64_t>() + 1000;
        if (spoil == QLatin1String("unknown-attempt"))
            content.submissionId = QStringLiteral("sub_000000000000000000000000");
        QByteArray file = readAll(written(content, QStringLiteral("spoilt.krescue"), key));
        if (spoil == QLatin1String("flip-content"))
            file[100] = static_cast<char>(file[100] ^ 0x01);
        if (spoil == QLatin1String("flip-header"))
            file[60] = static_cast<char>(file[60] ^ 0x80);
        if (spoil == QLatin1String("flip-tag"))
            file[file.size() - 1] = static_cast<char>(file[file.size() - 1] ^ 0x01);
        if (spoil == QLatin1String("truncate"))
            file.chop(1);
        if (spoil == QLatin1String("not-a-copy"))
            file = QByteArray(R"({"submissionId": "x", "answers": {}})");
        if (spoil == QLatin1String("empty"))
            file.clear();

        const Reply refused = _server->send("POST", "/dev/import", bytes(file));
        QCOMPARE(refused.status, status);
        QVERIFY2(errorOf(refused).contains(mentions), describe(refused));
        const Json stored = storedAttempt(attempt.submissionId);
        QCOMPARE(stored["status"].get<std::string>(), std::string("ongoing"));
        QCOMPARE(stored["answers"].dump(), std::string(R"({"101":"avant la panne"})"));

        // A refusal is not remembered as an import: the sound copy is still taken.
        if (spoil.startsWith(QLatin1String("flip")) || spoil == QLatin1String("truncate")) {
            const Reply sound = importCopy(written(contentFor(attempt), QStringLiteral("sound.krescue"), _schoolKey));
            QVERIFY2(sound.status == 200, describe(sound));
        }
    }

    // The same through the command line, with the data folder's key or one given.
    void importFromTheCommandLine()
    {
        const Attempt attempt = ongoingAttempt();
        const RescueContent content = contentFor(attempt);
        const QString path = written(content, QStringLiteral("command.krescue"), _schoolKey);

        const QString otherKey = _dir.filePath(QStringLiteral("other-key.pem"));
        {
            QFile file(otherKey);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(korvane::rescue::SchoolKey::generate().privatePem()));
        }
        const auto [otherCode, otherOutput] = importByCommand(path, { QStringLiteral("--rescue-key"), otherKey });
        QCOMPARE(otherCode, 1);
        QVERIFY2(otherOutput.contains(QStringLiteral("rescue import refused: "))
                && otherOutput.contains(QStringLiteral("autre clé")),
            qPrintable(otherOutput));
        QCOMPARE(storedAttempt(attempt.submissionId)["status"].get<std::string>(), std::string("ongoing"));

        const auto [code, output] = importByCommand(path);
        QCOMPARE(code, 0);
        QVERIFY2(output.contains(QStringLiteral("rescue import: took 5 answers and 1 incidents for %1")
                                     .arg(QString::fromStdString(attempt.submissionId))),
            qPrintable(output));
        const Json stored = storedAttempt(attempt.submissionId);
        QCOMPARE(stored["status"].get<std::string>(), std::string("submitted"));
        QCOMPARE(stored["answers"].dump(), content.answers.dump());

        const auto [againCode, againOutput] = importByCommand(path);
        QCOMPARE(againCode, 1);
        QVERIFY2(againOutput.contains(QStringLiteral("déjà importée")), qPrintable(againOutput));
        // The server answers the same: the command and the route share what was taken.
        QCOMPARE(importCopy(path).status, 409);

        const QString notAKey = _dir.filePath(QStringLiteral("not-a-key.pem"));
        {
            QFile file(notAKey);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
        }
        const auto [badCode, badOutput] = importByCommand(path, { QStringLiteral("--rescue-key"), notAKey });
        QCOMPARE(badCode, 1);
        QVERIFY2(badOutput.contains(QStringLiteral("holds no X25519 private key")), qPrintable(badOutput));
    }
};

QTEST_GUILESS_MAIN(RescueImportTest)
#include "rescue_import_test.moc"
