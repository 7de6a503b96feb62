// The installer download over the real HTTP stack: a loopback HTTPS server whose self-signed
// certificate the client trusts only through the development setting --extra-ca.

#include "app/configuration.h"
#include "platform/fakes/fake_app_info.h"
#include "platform/fakes/fake_process_runner.h"
#include "platform/qt_process_runner.h"
#include "server_process.h"
#include "services/api/http_client.h"
#include "services/update/updater.h"
#include "support/loopback_peer.h"
#include "support/wait_for.h"
#include "utils/failure.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;
using namespace std::chrono_literals;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::TlsIdentity;

namespace {

// Deliberately not a program, so its bytes cannot be mistaken for those of a downloaded installer.
const QString kEarlier = QStringLiteral("an earlier installer");

// Also runs while the test object is being constructed, and returns a value, so QVERIFY cannot be
// used: a missing file ends the whole run.
QByteArray testProgram(const char* name)
{
    QFile file(QStringLiteral(KORVANE_TEST_DATA_DIR "/installer_version/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test program %s", qPrintable(file.fileName()));
    return file.readAll();
}

// A program stamped 9.0.0.17 and a payload after it, the way an installer is made. The payload is
// not a repeating pattern, so a piece written twice or out of order changes the digest.
QByteArray installerBytes(int size, const char* program = "with_version_x64.exe")
{
    const QByteArray head = testProgram(program);
    // The size counts the whole installer, program included, so it must not be smaller than the
    // program itself.
    QByteArray bytes(size - head.size(), Qt::Uninitialized);
    // A fixed start gives the same bytes, and so the same digest, on every call. It must not be
    // zero: the shifts below would then yield zero forever.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state & 0xff);
    }
    return head + bytes;
}

QString sha256Of(const QByteArray& bytes)
{
    // Gives 64 lowercase hex digits, the form the refusal rows cut, lengthen and turn to capitals.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// After a failure the path stays empty, while the progress keeps what was reported before it.
struct DownloadResult {
    QString path;
    QString failure; // the failure's text, empty on success
    QList<QPair<qint64, qint64>> progress; // every report: received, total
};

DownloadResult download(Updater& updater, const QUrl& url, const QString& expectedSha256)
{
    DownloadResult result;
    // An exception thrown on starting the download and one thrown while waiting for it end in the
    // same catch, so a test compares plain text in both cases.
    try {
        result.path
            = test::waitFor(updater.downloadInstaller(url, expectedSha256, [&result](qint64 received, qint64 total) {
                  result.progress.append({ received, total });
              }));
    } catch (...) {
        result.failure = failureText(std::current_exception());
    }
    return result;
}

// A TLS server on the test's own thread that answers every request with the given bytes, for
// the answers the shared peer cannot give: no Content-Type at all, a chunked body without a
// declared length, a body that breaks off with the connection, and one longer than declared.
class RawPeer {
public:
    // The response goes out byte for byte, so the caller supplies the status line, the headers,
    // the blank line and the body.
    RawPeer(const TlsIdentity& tls, QByteArray response)
        : _response(std::move(response))
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // The certificate and the private key must belong together, or the handshake fails; both
        // come from the pair made in initTestCase().
        configuration.setLocalCertificate(
            QSslCertificate::fromPath(QString::fromStdString(tls.certificatePath)).constFirst());
        QFile key(QString::fromStdString(tls.keyPath));
        key.open(QIODevice::ReadOnly);
        configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
        _server.setSslConfiguration(configuration);
        _server.listen(QHostAddress::LocalHost);
        // Connected to a signal on the test's own thread, so the peer answers only while that
        // thread runs its event loop, as it does when waiting for the download.
        QObject::connect(&_server, &QTcpServer::pendingConnectionAvailable, &_server, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                    // A request may arrive in several reads. The pieces are joined until the blank
                    // line that ends the headers, and only then is the answer sent. Each test
                    // makes a new peer for its one download.
                    _request += socket->readAll();
                    if (!_request.contains("\r\n\r\n"))
                        return;
                    socket->write(_response);
                    // Leaves once everything is written: a body shorter than announced is cut.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    [[nodiscard]] QUrl installerUrl() const
    {
        // The port was chosen by the system when the constructor began to listen, so it differs
        // from peer to peer.
        return QUrl(QStringLiteral("https://127.0.0.1:%1/downloads/setup.exe").arg(_server.serverPort()));
    }

private:
    QSslServer _server;
    QByteArray _response;
    QByteArray _request;
};

QByteArray chunked(const QByteArray& body, int pieceSize)
{
    QByteArray encoded;
    for (int offset = 0; offset < body.size(); offset += pieceSize) {
        const QByteArray piece = body.mid(offset, pieceSize);
        // Each piece carries its length in hex. The usual 307207 bytes in pieces of 65536 make
        // four chunks marked 10000 and a last one of 45063 bytes marked b007.
        encoded += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    // The chunk of length zero ends the body. Without a declared length it is how the client knows
    // that everything has arrived.
    return encoded + "0\r\n\r\n";
}

} // namespace

// Runs the real updater against local peers and judges each download twice: by its result or
// failure text, and by what is left on disk. The certificate is made once for all tests, while the
// download folder is emptied before each row. Tests that expect a failure mostly place an earlier
// installer first, to show that it survives.
class InstallerDownloadTest : public QObject {
    Q_OBJECT

private:
    // Everything the tests write for the downloads lies below this folder, which goes away with
    // the test object.
    QTemporaryDir _dir;
    TlsIdentity _identity;
    // Null until initTestCase() fills it from the generated certificate.
    QSslConfiguration _trusted;
    FakeProcessRunner _processes;
    FakeAppInfo _app;
    // 307207 bytes, not a multiple of 64 KiB, so that a transfer in such pieces ends with a
    // partial one.
    const QByteArray _installer = installerBytes(300 * 1024 + 7);

    // A folder that does not exist yet: the download makes it.
    [[nodiscard]] QString temporaryFolder() const { return _dir.filePath(QStringLiteral("temp/sub")); }

    // The shorter forms only fill in defaults; all of them end in the form that takes the rules,
    // where the updater is built.
    Updater updater(std::chrono::milliseconds connectBound = 20s) { return updater(_trusted, connectBound); }
    Updater updater(const QSslConfiguration& tls, std::chrono::milliseconds connectBound = 20s)
    {
        return updater(InstallerRules { QString() }, tls, connectBound);
    }
    Updater updater(
        const InstallerRules& rules, const QSslConfiguration& tls = {}, std::chrono::milliseconds connectBound = 20s)
    {
        Timings timings;
        // The one timing that is changed; the others keep the application's defaults.
        timings.downloadConnectBound = connectBound;
        // A null configuration stands for the trusted one. A test of missing trust must therefore
        // pass a configuration that is not null, as untrustedCertificateFails() does.
        return Updater(_processes, _app, timings, tls.isNull() ? _trusted : tls,
            InstallerSystem { false, temporaryFolder() }, rules);
    }

    // The download folders in the temporary folder, by name.
    [[nodiscard]] QStringList downloadFolders() const
    {
        // Sorted by name so that whole lists can be compared. A link to a folder is listed as
        // well, since QDir counts it among the folders.
        return QDir(temporaryFolder())
            .entryList(
                { Updater::downloadFolderPrefix + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A missing or unreadable file gives no value, which keeps it apart from an empty one in the
    // comparisons.
    static std::optional<QByteArray> contentOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    // The folder an earlier download left, with its installer.
    QString placeEarlierInstaller()
    {
        const QString folder = QDir(temporaryFolder()).filePath(Updater::downloadFolderPrefix + "earlier");
        // QVERIFY returns without a value, which would not compile in a function returning a
        // string, hence the lambda. A failed check marks the test as failed and leaves only the
        // lambda.
        [&] { QVERIFY(QDir().mkpath(folder)); }();
        QFile file(QDir(folder).filePath(QStringLiteral("KorvaneSetup.exe")));
        [&] { QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate)); }();
        file.write(kEarlier.toUtf8());
        // Read-only, as a finished download is, so that clearing away an earlier folder is tried
        // on the kind of file it really meets.
        file.setPermissions(QFileDevice::ReadOwner);
        // The bare name, not the path, because downloadFolders() lists names.
        return QFileInfo(folder).fileName();
    }

    // A failure keeps what an earlier download left and nothing of its own.
    void verifyOnlyEarlierFolderLeft(const QString& earlier)
    {
        // Compares the whole list, so a half-filled folder of the failed download would show up
        // here. An empty name means that no folder may be left at all.
        QCOMPARE(downloadFolders(), earlier.isEmpty() ? QStringList() : QStringList { earlier });
        if (!earlier.isEmpty()) {
            // The earlier installer must be intact as well: a folder that survived with changed
            // bytes would still be a failure.
            QCOMPARE(contentOf(QDir(QDir(temporaryFolder()).filePath(earlier)).filePath("KorvaneSetup.exe")),
                std::optional(kEarlier.toUtf8()));
        }
    }

    // A success leaves its own folder only: private, holding the read-only installer.
    void verifyOnlyDownloadLeft(const QString& path, const QByteArray& content)
    {
        const QFileInfo file(path);
        QCOMPARE(file.fileName(), QStringLiteral("KorvaneSetup.exe"));
        // The installer lies exactly two levels down: the temporary folder, the download's own
        // folder, then the file.
        QCOMPARE(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(temporaryFolder()).absoluteFilePath());
        // One entry exactly, so a folder placed earlier must be gone after a success.
        QCOMPARE(downloadFolders(), QStringList { QFileInfo(file.absolutePath()).fileName() });
        QCOMPARE(contentOf(path), std::optional(content));
        // Qt also reports permissions for the user running the test. The mask drops those, leaving
        // the owner, group and other bits, which do not depend on who runs it.
        constexpr auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Mode 0700 on the folder and 0400 on the file: nobody else can enter, and not even the
        // owner's own programs write to the installer by a plain open.
        QCOMPARE(QFile::permissions(file.absolutePath()) & everyone,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(QFile::permissions(path) & everyone, QFileDevice::ReadOwner);
    }

    static QUrl installerUrl(const LoopbackPeer& peer)
    {
        // Resolving against the base address keeps the scheme, host and port and replaces only the
        // path.
        return peer.baseAddress().resolved(QUrl(QStringLiteral("/downloads/setup.exe")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        const QString certificate = _dir.filePath(QStringLiteral("peer.crt"));
        const QString key = _dir.filePath(QStringLiteral("peer.key"));
        QtProcessRunner runner;
        const ProcessResult made = test::waitFor(runner.run(QStringLiteral("openssl"),
            { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate }));
        QVERIFY2(made.exitCode == 0, made.errorOutput.constData());
        _identity = { certificate.toStdString(), key.toStdString() };

        // Trusted the way a developer trusts a local server: through --extra-ca.
        const ConfigurationDefaults defaults { QStringLiteral("https://127.0.0.1"), _dir.path(), QString(), true };
        // The environment passed in is empty, so a KORVANE_EXTRA_CA set on the machine cannot
        // influence the result.
        const auto outcome = readConfiguration({ QStringLiteral("korvane"), QStringLiteral("--extra-ca"), certificate },
            QProcessEnvironment(), defaults, true);
        QVERIFY2(outcome.run, qPrintable(outcome.message));
        _trusted = tlsConfiguration(outcome.configuration.extraCaCertificates);
    }

    // Runs before every test row, so no row sees folders left by the one before.
    void init()
    {
        // Read-only files inside go with their folder: the folder's own permission decides.
        QDir(temporaryFolder()).removeRecursively();
        // installerVersion() changes the version and build; a fresh object keeps that from
        // reaching later tests.
        _app = FakeAppInfo {};
    }

    void extraCaSetting_data()
    {
        QTest::addColumn<bool>("fromEnvironment");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("certificates"); // -1: refused

        QTest::newRow("flag") << false << "peer.crt" << 1;
        QTest::newRow("environment") << true << "peer.crt" << 1;
        QTest::newRow("missing file") << false << "absent.crt" << -1;
        // The file exists and is readable but holds a private key, so it is the content that gets
        // refused, not the path.
        QTest::newRow("no certificate in it") << false << "peer.key" << -1;
    }
    void extraCaSetting()
    {
        QFETCH(bool, fromEnvironment);
        QFETCH(QString, file);
        QFETCH(int, certificates);
        const QString path = _dir.filePath(file);
        // The first argument is the program name, as on a real command line; the options start
        // after it.
        QStringList arguments { QStringLiteral("korvane") };
        QProcessEnvironment environment;
        if (fromEnvironment)
            environment.insert(QStringLiteral("KORVANE_EXTRA_CA"), path);
        else
            arguments << QStringLiteral("--extra-ca") << path;

        const auto outcome = readConfiguration(
            arguments, environment, { QStringLiteral("https://127.0.0.1"), _dir.path(), QString(), true }, true);
        // A refused setting stops the start with exit code 2, and the message names the path so
        // the developer can see which file was meant.
        if (certificates < 0) {
            QVERIFY(!outcome.run);
            QCOMPARE(outcome.exitCode, 2);
            QVERIFY2(outcome.message.contains(path), qPrintable(outcome.message));
            return;
        }
        QVERIFY(outcome.run);
        QCOMPARE(outcome.configuration.extraCaCertificates.size(), certificates);
        // The system's trust stays: the extra certificate is added to it, not put in its place.
        const auto trusted = tlsConfiguration(outcome.configuration.extraCaCertificates).caCertificates();
        QVERIFY(trusted.contains(outcome.configuration.extraCaCertificates.constFirst()));
        // One more than the system's own list: the generated certificate is new, so it cannot be
        // in there already.
        QCOMPARE(trusted.size(), QSslConfiguration::systemCaCertificates().size() + 1);
    }

    // What the server answers decides the outcome and what is left in the installer's place.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType"); // empty: none sent
        QTest::addColumn<bool>("emptyBody");
        QTest::addColumn<QString>("digest"); // empty: the installer's own
        QTest::addColumn<QString>("failure"); // empty: success

        const QString mismatch = QString(64, QLatin1Char('0'));
        QTest::newRow("installer") << 200 << "application/octet-stream" << false << ""
                                   << "";
        QTest::newRow("exe media type") << 200 << "application/x-msdownload" << false << ""
                                        << "";
        QTest::newRow("not found") << 404 << "application/octet-stream" << false << ""
                                   << "Exception: Download failed";
        QTest::newRow("server error") << 500 << "application/octet-stream" << false << ""
                                      << "Exception: Download failed";
        // The charset after the media type must not hide that this is text. Such a page is what a
        // login portal would send in place of the installer, with status 200.
        QTest::newRow("login page") << 200 << "text/html; charset=utf-8" << false << ""
                                    << "Exception: Invalid installer content type";
        // Media types are compared without regard to case.
        QTest::newRow("text in capitals") << 200 << "TEXT/plain" << false << ""
                                          << "Exception: Invalid installer content type";
        // A success status with no body: it must not end as an installer of zero bytes.
        QTest::newRow("no content") << 204 << "" << true << ""
                                    << "Exception: Downloaded installer is empty";
        QTest::newRow("digest mismatch") << 200 << "application/octet-stream" << false << mismatch
                                         << "Exception: Installer integrity verification failed (SHA-256 mismatch)";
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(bool, emptyBody);
        QFETCH(QString, digest);
        QFETCH(QString, failure);

        // Placed for every row, as both outcomes say something about it: a success clears it away,
        // a failure leaves it.
        const QString earlier = placeEarlierInstaller();
        LoopbackPeer peer(&_identity);
        peer.answer({ status, emptyBody ? std::string() : _installer.toStdString(), contentType.toStdString() });
        auto client = updater();
        const auto result = download(client, installerUrl(peer), digest.isEmpty() ? sha256Of(_installer) : digest);

        QCOMPARE(result.failure, failure);
        // Exactly one request, also after a 404 or 500: the updater does not try again by itself.
        QCOMPARE(peer.requests().size(), std::size_t { 1 });
        QCOMPARE(peer.lastRequest().method, std::string("GET"));
        QCOMPARE(peer.lastRequest().target, std::string("/downloads/setup.exe"));
        if (failure.isEmpty())
            verifyOnlyDownloadLeft(result.path, _installer);
        else
            verifyOnlyEarlierFolderLeft(earlier);
    }

    // An installer that would not move the application forward is refused once it has proven
    // its digest, and nothing of it is kept: an older one, however properly signed and announced,
    // would bring back what a later version fixed.
    void installerVersion_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version"); // the running application's
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("failure"); // empty: success

        const QByteArray stamped = installerBytes(300 * 1024 + 7);
        const QString refused = QStringLiteral("Exception: Version de l'installateur refusée (%1 n'est pas plus "
                                               "récente que %2)");
        QTest::newRow("newer version") << stamped << "1.1.1"
                                       << "7"
                                       << "";
        QTest::newRow("same version, newer build") << stamped << "9.0.0"
                                                   << "16"
                                                   << "";
        // An equal version is refused too; the installer must be strictly newer.
        QTest::newRow("the running build") << stamped << "9.0.0"
                                           << "17" << refused.arg("9.0.0.17", "9.0.0.17");
        // The parts compare as numbers. Compared as text, 9 would come after 10 and this older
        // installer would pass.
        QTest::newRow("older version") << stamped << "10.0.0"
                                       << "1" << refused.arg("9.0.0.17", "10.0.0.1");
        // A real program without a version resource, so reading gets past the program format and
        // fails at the next step, with its own message.
        QTest::newRow("no version resource")
            << installerBytes(300 * 1024 + 7, "without_version.exe") << "1.1.1"
            << "7"
            << "Exception: Version de l'installateur illisible (aucune ressource de version)";
        QTest::newRow("not a program") << QByteArray(4096, 'x') << "1.1.1"
                                       << "7"
                                       << "Exception: Version de l'installateur illisible (ce n'est pas un "
                                          "programme Windows)";
    }
    void installerVersion()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, failure);
        _app.versionText = version;
        _app.buildText = build;

        const QString earlier = placeEarlierInstaller();
        LoopbackPeer peer(&_identity);
        peer.answer({ 200, body.toStdString(), "application/octet-stream" });
        auto client = updater();
        // The digest is taken from the very body served, so it matches in every row and a refusal
        // can only come from the version.
        const auto result = download(client, installerUrl(peer), sha256Of(body));

        QCOMPARE(result.failure, failure);
        if (failure.isEmpty())
            verifyOnlyDownloadLeft(result.path, body);
        else
            verifyOnlyEarlierFolderLeft(earlier);
    }

    // Refused before anything is sent.
    void refusals_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("failure"); // empty: accepted

        const QString valid = sha256Of(installerBytes(300 * 1024 + 7));
        // The digest is valid here, so only the scheme can cause the refusal.
        QTest::newRow("http") << "http" << valid << "Exception: Only HTTPS download URLs are allowed";
        QTest::newRow("ftp") << "ftp" << valid << "Exception: Only HTTPS download URLs are allowed";
        QTest::newRow("63 digits") << "https" << valid.left(63) << "Exception: Invalid SHA-256 hash format";
        QTest::newRow("65 digits") << "https" << valid + "0"
                                   << "Exception: Invalid SHA-256 hash format";
        // Still 64 characters long, so it passes a check of the length and fails only because g is
        // not a hex digit.
        QTest::newRow("a g") << "https"
                             << "g" + valid.mid(1) << "Exception: Invalid SHA-256 hash format";
        QTest::newRow("empty digest") << "https"
                                      << ""
                                      << "Exception: Invalid SHA-256 hash format";
        // Digests copied by hand or printed by other tools come in this form: blanks around them
        // and capital letters are accepted.
        QTest::newRow("scheme and digest in capitals, blanks around") << "HTTPS"
                                                                      << "  " + valid.toUpper() + "\n"
                                                                      << "";
    }
    void refusals()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, digest);
        QFETCH(QString, failure);

        const QString earlier = placeEarlierInstaller();
        LoopbackPeer peer(&_identity);
        peer.answer({ 200, _installer.toStdString(), "application/octet-stream" });
        QUrl url = installerUrl(peer);
        // Only the scheme changes. The address still leads to the running peer, which would record
        // a request if one were sent.
        url.setScheme(scheme);
        auto client = updater();
        const auto result = download(client, url, digest);

        QCOMPARE(result.failure, failure);
        if (failure.isEmpty()) {
            verifyOnlyDownloadLeft(result.path, _installer);
            return;
        }
        // The failure text alone would not prove that nothing went out; the peer's empty list
        // does.
        QVERIFY(peer.requests().empty());
        verifyOnlyEarlierFolderLeft(earlier);
    }

    // Neither answer names a content type, which passes as well.
    void progressAfterEveryPiece_data()
    {
        QTest::addColumn<bool>("lengthDeclared");
        QTest::newRow("declared length") << true;
        QTest::newRow("chunked, no declared length") << false;
    }
    void progressAfterEveryPiece()
    {
        QFETCH(bool, lengthDeclared);
        // Both forms carry the same installer and differ only in how the end of the body is made
        // known.
        const QByteArray response = lengthDeclared
            ? "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(_installer.size()) + "\r\n\r\n" + _installer
            : "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(_installer, 64 * 1024);
        RawPeer peer(_identity, response);
        auto client = updater();
        const auto result = download(client, peer.installerUrl(), sha256Of(_installer));

        QCOMPARE(result.failure, QString());
        QVERIFY(!result.progress.isEmpty());
        qint64 previous = 0;
        for (const auto& [received, total] : result.progress) {
            // Strictly growing counts rule out a report before the first byte and a repeated one.
            QVERIFY2(received > previous, "every report follows a piece written");
            // Without a declared length the total is reported as -1, not as zero or as the bytes
            // received so far.
            QCOMPARE(total, lengthDeclared ? qint64(_installer.size()) : qint64(-1));
            previous = received;
        }
        // The last report must cover the whole installer, so a progress bar reaches its end.
        QCOMPARE(previous, qint64(_installer.size()));
        verifyOnlyDownloadLeft(result.path, _installer);
    }

    void brokenTransferLeavesNothingAndTheNextDownloadSucceeds()
    {
        {
            // The whole length is announced, half is sent, then the connection ends.
            RawPeer breaking(_identity,
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                    + QByteArray::number(_installer.size()) + "\r\n\r\n" + _installer.left(_installer.size() / 2));
            auto client = updater();
            const auto result = download(client, breaking.installerUrl(), sha256Of(_installer));
            // Only the start of the text is compared: what matters is that a broken connection is
            // reported as a network failure, not as a digest mismatch over half a file.
            QVERIFY2(result.failure.startsWith(QStringLiteral("SocketException: ")), qPrintable(result.failure));
            // At least one piece was written before the break, so there really was a partial file
            // to remove.
            QVERIFY(!result.progress.isEmpty());
            verifyOnlyEarlierFolderLeft({});
        }

        LoopbackPeer whole(&_identity);
        whole.answer({ 200, _installer.toStdString(), "application/octet-stream" });
        // A new updater on the same temporary folder: had the broken attempt left something
        // behind, it would meet it here.
        auto client = updater();
        const auto result = download(client, installerUrl(whole), sha256Of(_installer));
        QCOMPARE(result.failure, QString());
        verifyOnlyDownloadLeft(result.path, _installer);
    }

    // Each download has a folder of its own, never one it finds in place; what another user or
    // a link put in the temporary folder under the same prefix is left alone.
    void everyDownloadInAFreshPrivateFolder()
    {
        // The folder has to exist for the link to be placed in it; normally the download creates
        // it.
        QDir().mkpath(temporaryFolder());
        QTemporaryDir elsewhere;
        QFile outside(elsewhere.filePath(QStringLiteral("KorvaneSetup.exe")));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("not ours");
        outside.close();
        // The link carries the download prefix and leads to a folder with a file named like the
        // installer. Writing or clearing through it would change or delete the file outside, which
        // is checked below.
        const QString link = QDir(temporaryFolder()).filePath(Updater::downloadFolderPrefix + "link");
        QVERIFY(QFile::link(elsewhere.path(), link));

        LoopbackPeer peer(&_identity);
        peer.answer({ 200, _installer.toStdString(), "application/octet-stream" });
        QStringList paths;
        for (int round = 0; round < 2; ++round) {
            // Each round has a new updater, so the second one can know of the first download only
            // from what it finds on disk.
            auto client = updater();
            const auto result = download(client, installerUrl(peer), sha256Of(_installer));
            QCOMPARE(result.failure, QString());
            QVERIFY(!paths.contains(result.path));
            paths.append(result.path);
            // Checked within the round, because the next download removes this file.
            QCOMPARE(contentOf(result.path), std::optional(_installer));
        }
        // The second download replaced the first; the link and what it points to stay.
        QVERIFY(!QFileInfo::exists(paths.first()));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contentOf(outside.fileName()), std::optional(QByteArray("not ours")));
        // The link would count as a download folder in the final check, so it is taken away first.
        QFile::remove(link);
        verifyOnlyDownloadLeft(paths.last(), _installer);
    }

    // The server's silence is bounded once the request is out, and so is the body's size.
    void transferBounds_data()
    {
        QTest::addColumn<QByteArray>("response"); // empty: the shared peer, silent mid-body
        QTest::addColumn<qint64>("sizeCap");
        QTest::addColumn<QString>("failure"); // "%1": the peer's port; empty: success

        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        // Ends with the blank line that closes the headers, so the body can follow directly.
        const QByteArray length = "Content-Length: " + QByteArray::number(_installer.size()) + "\r\n\r\n";
        const qint64 size = _installer.size();
        const QString tooLarge = QStringLiteral("Exception: Installer larger than the %1 bytes allowed");
        // The cap of 2 GiB is far above the 307207 bytes of the installer, so only the silence can
        // end this download.
        QTest::newRow("silent after the head") << QByteArray() << (qint64(2) << 30)
                                               << "SocketException: No data received for 0.3 seconds, address = "
                                                  "127.0.0.1, port = %1";
        // HTTP/1.1 ends the body at its declared length: the bytes beyond it never reach the file,
        // and what did arrive is not the announced installer.
        QTest::newRow("body longer than declared")
            << head + "Content-Length: " + QByteArray::number(size - 1000) + "\r\n\r\n" + _installer
            << (qint64(2) << 30) << "Exception: Installer integrity verification failed (SHA-256 mismatch)";
        // 307207 bytes announced against a cap of 307206: one byte too many is enough for a
        // refusal.
        QTest::newRow("declared length above the cap")
            << head + length + _installer << size - 1 << tooLarge.arg(size - 1);
        // No length is announced, so the cap of 153603 bytes can only be enforced by counting what
        // arrives.
        QTest::newRow("chunked body above the cap")
            << head + "Transfer-Encoding: chunked\r\n\r\n" + chunked(_installer, 64 * 1024) << size / 2
            << tooLarge.arg(size / 2);
        // The cap itself is still allowed: 307207 bytes against a cap of 307207 succeed.
        QTest::newRow("chunked body at the cap")
            << head + "Transfer-Encoding: chunked\r\n\r\n" + chunked(_installer, 64 * 1024) << size << "";
    }
    void transferBounds()
    {
        QFETCH(QByteArray, response);
        QFETCH(qint64, sizeCap);
        QFETCH(QString, failure);
        const QString earlier = placeEarlierInstaller();
        InstallerRules rules { QString() };
        // Short, to keep the test quick; it appears in the failure text as 0.3 seconds.
        rules.transferStall = 300ms;
        rules.sizeCap = sizeCap;
        auto client = updater(rules);

        DownloadResult result;
        // Kept outside the branches because the failure text is compared after the peer is gone.
        int port = 0;
        if (response.isEmpty()) {
            LoopbackPeer peer(&_identity);
            // The pause of 60 s within the body is far longer than the 300 ms allowed, so the
            // client gives up first.
            peer.answer({ 200, _installer.toStdString(), "application/octet-stream", {}, 0ms, 60s });
            port = peer.port();
            result = download(client, installerUrl(peer), sha256Of(_installer));
        } else {
            RawPeer peer(_identity, response);
            port = peer.installerUrl().port();
            result = download(client, peer.installerUrl(), sha256Of(_installer));
        }

        // Only the row of the silent peer still has a placeholder; in the rows about the size the
        // number of bytes is filled in already.
        QCOMPARE(result.failure, failure.contains(QLatin1String("%1")) ? failure.arg(port) : failure);
        for (const auto& [received, total] : result.progress) {
            // Holds for failed downloads too: the excess is noticed before it is written, not
            // afterwards.
            QVERIFY2(received <= sizeCap, "no piece beyond the cap is written");
            QVERIFY2(total < 0 || received <= total, "no piece beyond the declared length is written");
        }
        if (failure.isEmpty())
            verifyOnlyDownloadLeft(result.path, _installer);
        else
            verifyOnlyEarlierFolderLeft(earlier);
    }

    void untrustedCertificateFails()
    {
        const QString earlier = placeEarlierInstaller();
        LoopbackPeer peer(&_identity);
        peer.answer({ 200, _installer.toStdString(), "application/octet-stream" });
        // The system's trust alone: it does not know the peer's self-signed certificate.
        auto client = updater(tlsConfiguration({}));
        const auto result = download(client, installerUrl(peer), sha256Of(_installer));

        // The rest of the text is left open; this much shows that the handshake, and not the
        // connection or the transfer, was the reason.
        QVERIFY2(result.failure.startsWith(QStringLiteral("SocketException: SSL handshake failed")),
            qPrintable(result.failure));
        // The client leaves during the handshake, so the server never learns which file was
        // wanted.
        QVERIFY(peer.requests().empty());
        verifyOnlyEarlierFolderLeft(earlier);
    }

    void stalledConnectionFailsAtTheBound()
    {
        // Accepted by the system's backlog and never answered: the TLS handshake never ends.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        silent.pauseAccepting();
        // The bound must cover the handshake as well as the connection: the system completes the
        // TCP connection by itself, so a bound on that alone would never be reached.
        auto client = updater(300ms);
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/downloads/setup.exe").arg(silent.serverPort()));
        const auto result = download(client, url, sha256Of(_installer));

        QCOMPARE(result.failure,
            QStringLiteral("SocketException: Connection timed out after 0.3 seconds, address = 127.0.0.1, port = %1")
                .arg(silent.serverPort()));
        // No report at all, as not a single byte of a body was received.
        QVERIFY(result.progress.isEmpty());
    }

    // The development server over HTTPS, trusted the way the application trusts it: the extra
    // certificate in the process's default TLS settings, which the API client uses as well.
    void developmentServerOverHttps()
    {
        const QString installerFile = _dir.filePath(QStringLiteral("Korvane Setup 9.exe"));
        QFile file(installerFile);
        // The file is complete and closed before the server starts, so the server cannot offer a
        // partly written installer.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(_installer) == _installer.size());
        file.close();
        test::ServerProcess server(_dir.filePath(QStringLiteral("devserver")),
            _dir.filePath(QStringLiteral("devserver.log")),
            { QStringLiteral("--tls-cert"), QString::fromStdString(_identity.certificatePath),
                QStringLiteral("--tls-key"), QString::fromStdString(_identity.keyPath), QStringLiteral("--installer"),
                installerFile, QStringLiteral("--require-update"), QStringLiteral("--latest-version"),
                QStringLiteral("9.0.0") });
        QVERIFY2(server.start(), qPrintable(server.error()));

        // This setting belongs to the whole process. The guard puts it back on every way out,
        // including the early return of a failed check, so later tests are not affected.
        const QSslConfiguration systemDefault = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(_trusted);
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(systemDefault); });

        HttpClient api(15s);
        const HttpResponse answer = test::waitFor(
            api.get(QUrl(QStringLiteral("https://127.0.0.1:%1/api/app/version?platform=windows&currentVersion=1.0.0")
                             .arg(server.port())),
                {}));
        QCOMPARE(answer.status, 200);
        // The address and the digest come from the server's own answer, as in the application, so
        // this also shows that the two fit the installer served.
        const auto policy = test::Json::parse(answer.body.toStdString());
        const QUrl address(QString::fromStdString(policy.at("downloadUrl").get<std::string>()));
        QCOMPARE(address.scheme(), QStringLiteral("https"));

        // Made as the application makes it: no TLS settings of its own, so the process default
        // is read when the download starts.
        Updater client(_processes, _app, Timings {}, std::nullopt, InstallerSystem { false, temporaryFolder() },
            InstallerRules { QString() });
        const auto result
            = download(client, address, QString::fromStdString(policy.at("installerSha256").get<std::string>()));
        QCOMPARE(result.failure, QString());
        verifyOnlyDownloadLeft(result.path, _installer);
        // Also checks that the server ends in order when told to, with exit code 0.
        QCOMPARE(server.stop(), 0);
    }

    void slowAnswerIsWaitedFor()
    {
        // The bound covers the way to the server only; a server slow to answer is not cut off. The
        // bound leaves a loaded machine time for the TLS handshake; each wait of the peer outlasts it.
        LoopbackPeer peer(&_identity);
        peer.answer({ 200, _installer.toStdString(), "application/octet-stream", {}, 2500ms, 2500ms });
        // The peer's first wait of 2.5 s alone exceeds the 2 s bound, so a bound that ran on past
        // the handshake would end the download before any answer came.
        auto client = updater(2s);
        const auto result = download(client, installerUrl(peer), sha256Of(_installer));
        QCOMPARE(result.failure, QString());
        verifyOnlyDownloadLeft(result.path, _installer);
    }
};

// The tests need an event loop for sockets and timers but no display, so they also run on a
// machine without one.
QTEST_GUILESS_MAIN(InstallerDownloadTest)

#include "installer_download_test.moc"
