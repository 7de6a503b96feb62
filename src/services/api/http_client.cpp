#include "services/api/http_client.h"

#include "services/api/network_errors.h"
#include "utils/failure.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace korvane {

namespace {

bool isTransportError(QNetworkReply::NetworkError error)
{
    // 1-99 connection, 101-199 proxy. The other codes of this enum also stand for HTTP
    // statuses (a 400 is a "protocol" error to Qt): with a status line, those are answers.
    const int code = int(error);
    return code >= 1 && code <= 199;
}

Failure transportFailure(const QNetworkReply& reply, const QUrl& url)
{
    if (isConnectionError(reply.error())) {
        return Failure::withText(QStringLiteral("SocketException: %1, address = %2, port = %3")
                                     .arg(reply.errorString(), url.host())
                                     .arg(url.port(url.scheme() == QLatin1String("https") ? 443 : 80)));
    }
    return Failure::withText(
        QStringLiteral("ClientException: %1, uri=%2").arg(reply.errorString(), url.toDisplayString(QUrl::RemoveQuery)));
}

} // namespace

HttpClient::HttpClient(std::chrono::milliseconds exchangeBound)
    : _exchangeBound(exchangeBound)
{
}

HttpClient::~HttpClient()
{
    // Each waiting exchange resumes with a failure and lets go of its reply.
    const auto inFlight = _inFlight;
    for (QNetworkReply* reply : inFlight)
        reply->abort();
}

QNetworkAccessManager& HttpClient::client()
{
    if (!_client) {
        _client = std::make_unique<QNetworkAccessManager>();
        _client->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *_client;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers)
{
    return exchange(QByteArrayLiteral("GET"), std::move(url), std::nullopt, std::move(headers));
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, std::optional<QByteArray> body, HttpHeaders headers)
{
    return exchange(QByteArrayLiteral("POST"), std::move(url), std::move(body), std::move(headers));
}

QCoro::Task<HttpResponse> HttpClient::exchange(
    QByteArray verb, QUrl url, std::optional<QByteArray> body, HttpHeaders headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (auto header = headers.cbegin(); header != headers.cend(); ++header)
        request.setRawHeader(header.key().toUtf8(), header.value().toUtf8());

    // A POST without a body still says "Content-Length: 0": some servers refuse one that does not.
    std::unique_ptr<QNetworkReply> reply(verb == "GET"
            ? client().sendCustomRequest(request, verb)
            : client().sendCustomRequest(request, verb, body.value_or(QByteArray())));

    // The exchange alone owns its reply: the manager must not delete it behind our back.
    reply->setParent(nullptr);
    _inFlight.insert(reply.get());

    bool timedOut = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, reply.get(), [&timedOut, reply = reply.get()] {
        timedOut = true;
        reply->abort();
    });
    bound.start(_exchangeBound);

    co_await reply.get();
    bound.stop();
    _inFlight.remove(reply.get());

    if (timedOut) {
        throw Failure::withText(QStringLiteral("Délai dépassé : le serveur n'a pas répondu en %1 secondes.")
                                    .arg(double(_exchangeBound.count()) / 1000.0));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(reply->error()) || !status.isValid())
        throw transportFailure(*reply, url);

    HttpResponse response;
    response.status = status.toInt();
    response.contentType = reply->rawHeader(QByteArrayLiteral("Content-Type"));
    response.body = reply->readAll();
    co_return response;
}

} // namespace korvane
