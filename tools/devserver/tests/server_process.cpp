#include "server_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace korvane::test {

namespace {

Reply toReply(const httplib::Result& result)
{
    Reply reply;
    if (!result)
        return reply;
    reply.status = result->status;
    reply.raw = result->body;
    reply.body = Json::parse(result->body, nullptr, false);
    return reply;
}

httplib::Headers authorization(const std::string& token)
{
    if (token.empty())
        return {};
    return { { "Authorization", "Bearer " + token } };
}

} // namespace

ServerProcess::ServerProcess(QString dataDir, QString logFile, QStringList extraArguments)
    : _dataDir(std::move(dataDir))
    , _logFile(std::move(logFile))
    , _extraArguments(std::move(extraArguments))
{
}

ServerProcess::~ServerProcess()
{
    if (_process.state() != QProcess::NotRunning)
        stop();
}

bool ServerProcess::start()
{
    QFile::remove(_logFile);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.setStandardOutputFile(_logFile);
    // A test that aborts must not leave its server behind.
    _process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process.start(QStringLiteral(DEVSERVER_BINARY),
        // The smallest work factor keeps password hashing from dominating the run under the sanitizers.
        QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), _dataDir,
            QStringLiteral("--password-iterations"), QStringLiteral("1000") }
            + _extraArguments);
    if (!_process.waitForStarted(10000)) {
        _error = _process.errorString();
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on https?://127\\.0\\.0\\.1:(\\d+)"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QRegularExpressionMatch match = listening.match(log());
        if (match.hasMatch()) {
            _port = match.captured(1).toInt();
            return true;
        }
        if (_process.waitForFinished(20)) {
            _error = QStringLiteral("the server ended at start: ") + log();
            return false;
        }
    }
    _error = QStringLiteral("no port announced: ") + log();
    return false;
}

int ServerProcess::stop()
{
    _process.terminate();
    if (!_process.waitForFinished(15000)) {
        _process.kill();
        _process.waitForFinished(5000);
        return -1;
    }
    return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -1;
}

QString ServerProcess::log() const
{
    QFile file(_logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Reply ServerProcess::get(const std::string& path, const httplib::Params& query, const std::string& token) const
{
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(15);
    return toReply(client.Get(path, query, authorization(token)));
}

Reply ServerProcess::post(const std::string& path, const std::optional<Json>& body, const std::string& token) const
{
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(15);
    if (!body)
        return toReply(client.Post(path, authorization(token)));
    return toReply(client.Post(path, authorization(token), body->dump(), "application/json"));
}

Reply ServerProcess::send(
    const std::string& method, const std::string& path, const std::string& rawBody, const std::string& token) const
{
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(15);
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = authorization(token);
    if (!rawBody.empty()) {
        request.body = rawBody;
        request.set_header("Content-Type", "application/json");
    }
    return toReply(client.send(request));
}

QByteArray ServerProcess::exchange(const QByteArray& request) const
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(_port));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    const QDeadlineTimer deadline(10000);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(100))
            answer += socket.readAll();
    }
    return answer + socket.readAll();
}

} // namespace korvane::test
