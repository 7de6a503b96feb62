#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace korvane {

using HttpHeaders = QMap<QString, QString>;

struct HttpResponse {
    int status = 0;
    QByteArray contentType; // the raw "Content-Type" header, empty when absent
    QByteArray body;
};

// One HTTP client shared by every request of the process, created at its first use.
// The whole exchange, from sending to the last body byte, is bounded; a request that runs
// over is abandoned. TLS errors are never ignored, and a redirect is followed only to the
// same origin, so a bearer token never travels anywhere else. A body beyond 16 MiB (once
// inflated) is not read on: the exchange fails with "Exception: Réponse du serveur illisible
// (plus de 16 Mio)", as soon as a length beyond it is announced or the bytes pass it. A body
// that arrives broken, such as one that cannot be inflated, is no answer whatever its status.
//
// Transport failures throw a Failure of kind no connection ("SocketException: …"), TLS (the same
// text form), a failure inside the HTTP stack ("ClientException: …") or a time-out, which has
// its own sentence.
class HttpClient {
public:
    explicit HttpClient(std::chrono::milliseconds exchangeBound);
    ~HttpClient();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers);
    // Without a body the request carries none; the body goes as given, with the caller's
    // own "Content-Type" (nothing is added to it).
    QCoro::Task<HttpResponse> post(QUrl url, std::optional<QByteArray> body, HttpHeaders headers);

private:
    QCoro::Task<HttpResponse> exchange(QByteArray verb, QUrl url, std::optional<QByteArray> body, HttpHeaders headers);
    QNetworkAccessManager& client();

    std::chrono::milliseconds _exchangeBound;
    std::unique_ptr<QNetworkAccessManager> _client;
    QSet<QNetworkReply*> _inFlight; // aborted when the client goes away, so no caller waits forever
};

} // namespace korvane
