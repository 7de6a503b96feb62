#include "services/api/http_client.h"

#include "services/api/network_errors.h"
#include "services/api/response_body.h"
#include "utils/bounded_json.h"
#include "utils/failure.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace korvane {

namespace {

// A server that sends more than any answer of ours may hold is not sending one: the exchange
// stops reading instead of holding whatever arrives in memory.
constexpr auto kBodyLimit = static_cast<qint64>(kJsonMaxBytes);
// What the reply may hold before the exchange has taken it: past it, Qt stops reading the socket.
constexpr qint64 kReplyBuffer = qint64(1) * 1024 * 1024;

Failure bodyTooLarge()
{
    return unreadableResponse(QCoreApplication::translate("HttpClient", "plus de %1 Mio").arg(kBodyLimit >> 20));
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // 1-99 connection, 101-199 proxy.
    const int code = int(error);
    return code >= 1 && code <= 199;
}

// Most other codes of Qt's error enum stand for an HTTP status of 400 or more (a 400 is a
// "protocol" error to Qt): with such a status line, the reply is an answer like any other. The
// same codes on a lower status tell of a body that is not whole, such as one that could not be
// inflated: no answer at all.
bool isAnswer(const QNetworkReply& reply, const QVariant& status)
{
    if (!status.isValid() || isTransportError(reply.error()))
        return false;
    return reply.error() == QNetworkReply::NoError || status.toInt() >= 400;
}

// These come before a single byte of the request has left; every other one may come after it.
Failure::Reach reachOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return Failure::Reach::NeverSent;
    default:
        return Failure::Reach::MayHaveArrived;
    }
}

Failure transportFailure(const QNetworkReply& reply, const QUrl& url)
{
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    if (reply.error() == QNetworkReply::SslHandshakeFailedError)
        return Failure::tls(reply.errorString(), url.host(), port);
    if (isConnectionError(reply.error()))
        return Failure::noConnection(reply.errorString(), url.host(), port, reachOf(reply.error()));
    return Failure::httpClient(reply.errorString(), url.toDisplayString(QUrl::RemoveQuery));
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
    // Qt refuses a compressed body that inflates past a ratio once it has given 10 MiB; the limit
    // of our own bounds what is held, so every body up to it is read whatever its compression.
    request.setDecompressedSafetyCheckThreshold(kBodyLimit);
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

    // The body is taken as it arrives and counted, so an endless or huge one stops at the limit
    // instead of filling the memory; a length announced beyond it stops the exchange at once.
    QByteArray received;
    bool tooLarge = false;
    reply->setReadBufferSize(kReplyBuffer);
    const auto refuse = [&tooLarge, reply = reply.get()] {
        tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [refuse, reply = reply.get()] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kBodyLimit)
            refuse();
    });
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), [refuse, &received, reply = reply.get()] {
        received += reply->read(kBodyLimit + 1 - received.size());
        if (received.size() > kBodyLimit)
            refuse();
    });

    co_await reply.get();
    bound.stop();
    _inFlight.remove(reply.get());
    const std::chrono::milliseconds exchangeBound = _exchangeBound;

    if (tooLarge || timedOut) {
        // The reply says it finished from inside abort(), which only then tells its connection to
        // stop: deleting it before abort() returns would leave the connection reading the rest
        // of an endless body. Back on the event loop, abort() is done.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    if (tooLarge)
        throw bodyTooLarge();
    if (timedOut) {
        throw Failure::timedOut(
            QCoreApplication::translate("HttpClient", "Délai dépassé : le serveur n'a pas répondu en %1 secondes.")
                .arg(double(exchangeBound.count()) / 1000.0));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!isAnswer(*reply, status))
        throw transportFailure(*reply, url);

    HttpResponse response;
    response.status = status.toInt();
    response.contentType = reply->rawHeader(QByteArrayLiteral("Content-Type"));
    received += reply->readAll();
    if (received.size() > kBodyLimit)
        throw bodyTooLarge();
    response.body = std::move(received);
    co_return response;
}

} // namespace korvane
