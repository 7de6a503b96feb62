#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace korvane::test {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0; // 0 when the request did not reach the server
    Json body; // the decoded body; discarded when it is not JSON
    std::string raw;
};

// The real korvane-devserver binary on a free loopback port, with its console output in a file.
class ServerProcess {
public:
    ServerProcess(QString dataDir, QString logFile, QStringList extraArguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts it and waits for the line that names its port; false (with the log in error()) when it does not come.
    bool start();
    // SIGTERM, then waits; the exit code, or -1 when it crashed or hung.
    int stop();

    int port() const { return _port; }
    QString log() const; // everything the server has written so far
    QString error() const { return _error; }

    Reply get(const std::string& path, const httplib::Params& query = {}, const std::string& token = {}) const;
    Reply post(const std::string& path, const std::optional<Json>& body, const std::string& token = {}) const;
    // Sends any method with a raw body, for refusals of malformed requests.
    Reply send(const std::string& method, const std::string& path, const std::string& rawBody,
        const std::string& token = {}) const;

    // Writes these bytes on a fresh connection and gives everything read until the server closes it.
    QByteArray exchange(const QByteArray& request) const;

private:
    QString _dataDir;
    QString _logFile;
    QStringList _extraArguments;
    QProcess _process;
    int _port = 0;
    QString _error;
};

} // namespace korvane::test
