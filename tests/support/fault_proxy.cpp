/*
 * Accepts loopback HTTP/1.1 connections and answers each parsed request with the upstream server's
 * reply or with a deliberate fault. The acceptor thread starts one worker per connection; a worker
 * cuts requests out of its buffer, and answer() looks up the fault, logs the exchange, sends the
 * bytes and completes the log entry. One mutex guards the settings, the log, the open sockets and
 * the stop flag, and is not held while bytes are sent or received. Waits on client sockets are cut
 * into short polls, so a stop is noticed soon.
 */
#include "support/fault_proxy.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace korvane::test {

namespace {

using namespace std::chrono_literals;

// How often a waiting thread looks whether the proxy is going away.
constexpr auto kPoll = 20ms;
constexpr std::uint64_t kHugeBody = std::uint64_t { 100 } * 1000 * 1000;
constexpr std::size_t kChunk = std::size_t { 64 } * 1024;
// A dripped body arrives in at most this many pieces, evenly spaced over the drip span.
constexpr std::size_t kDripPieces = 100;

const char* reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// What a reverse proxy in front of a dead application answers: a page of its own, not JSON.
std::string errorPage(int status)
{
    const std::string title = std::to_string(status) + " " + reasonOf(status);
    return "<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n<center><h1>" + title
        + "</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
}

const std::string kPortalPage = "<!DOCTYPE html><html><head><title>Connexion au réseau Wi-Fi</title></head>"
                                "<body><h1>Bienvenue</h1><p>Acceptez les conditions d'utilisation pour accéder "
                                "à Internet.</p><form method=\"post\"><button>Accepter</button></form></body></html>";

// An absent length leaves Content-Length out, so the client can tell the body's end only by the
// connection closing. A length of 0 is still written.
std::string head(int status, const std::string& contentType, std::optional<std::uint64_t> length, bool close,
    const std::vector<std::pair<std::string, std::string>>& extra = {})
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) + "\r\n";
    if (!contentType.empty())
        text += "Content-Type: " + contentType + "\r\n";
    if (length)
        text += "Content-Length: " + std::to_string(*length) + "\r\n";
    for (const auto& [name, value] : extra)
        text += name + ": " + value + "\r\n";
    text += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    return text + "\r\n";
}

std::string lowered(std::string text)
{
    // Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
    // which is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Parses one request from the front of `pending`; none while it is incomplete.
std::optional<RecordedRequest> takeRequest(std::string& pending)
{
    // Nothing leaves `pending` until the whole request is there, so each call parses again from
    // the start.
    const std::size_t end = pending.find("\r\n\r\n");
    if (end == std::string::npos)
        return std::nullopt;
    RecordedRequest request;
    std::size_t lineEnd = pending.find("\r\n");
    const std::string requestLine = pending.substr(0, lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::size_t length = 0;
    // lineEnd steps from one CRLF to the next and equals end after the last header, which stops
    // the loop; a request without headers never enters it.
    while (lineEnd < end) {
        const std::size_t start = lineEnd + 2;
        lineEnd = pending.find("\r\n", start);
        const std::string line = pending.substr(start, lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        // For a value of spaces only, the search gives npos and erase empties the string.
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(line.substr(0, colon), value);
        if (lowered(line.substr(0, colon)) == "content-length")
            length = std::stoul(value);
    }
    // The body starts at end + 4, after the blank line: with end at 60 and a length of 10, the
    // request is whole once 74 bytes are buffered.
    if (pending.size() < end + 4 + length)
        return std::nullopt;
    request.body = pending.substr(end + 4, length);
    // Bytes behind the body stay for the next call, so requests sent back to back are answered in
    // turn.
    pending.erase(0, end + 4 + length);
    return request;
}

// Names the request headers that forward() leaves out, as they describe the client's connection to
// the proxy and not the one to the server.
bool isHopByHop(const std::string& name)
{
    const std::string key = lowered(name);
    // The server is asked for a plain body: the proxy cuts and drips bytes it can count.
    return key == "host" || key == "content-length" || key == "connection" || key == "keep-alive"
        || key == "transfer-encoding" || key == "accept-encoding";
}

} // namespace

FaultProxy::FaultProxy(int upstreamPort)
    : _upstreamPort(upstreamPort)
{
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listener < 0)
        throw std::runtime_error("fault proxy: no socket");
    const int on = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname() reads back below.
    address.sin_port = 0;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listener, 64) != 0) {
        ::close(_listener);
        throw std::runtime_error("fault proxy: cannot listen on loopback");
    }
    socklen_t size = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
    // Started in the body, not in the initialiser list: the mutex and the flags are declared after
    // _acceptor and must exist before the thread uses them.
    _acceptor = std::thread([this] { acceptLoop(); });
}

FaultProxy::~FaultProxy()
{
    {
        // acceptLoop() registers a socket under this same lock, so a new connection is either in
        // _open by now and gets shut down, or meets _stopping and is closed there.
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Wakes every worker blocked on its connection; each closes its own socket.
        for (const int socket : _open)
            ::shutdown(socket, SHUT_RDWR);
    }
    _stopped.notify_all();
    // The lock must be free by now: the acceptor and the workers take it on their way out, so
    // joining under it would deadlock.
    _acceptor.join();
    // The acceptor has ended: no worker is added any more.
    for (std::thread& worker : _workers)
        worker.join();
    ::close(_listener);
}

QUrl FaultProxy::baseAddress() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port));
}

void FaultProxy::inject(Fault fault, std::vector<std::string> paths)
{
    // Both change under one lock, so faultFor() cannot pair a new fault with old paths. An
    // exchange whose fault is already looked up keeps it.
    std::lock_guard lock(_mutex);
    _fault = fault;
    _faultPaths = std::move(paths);
}

void FaultProxy::redirectTo(const QUrl& target)
{
    std::lock_guard lock(_mutex);
    // The request's target brings its own leading slash: a base path of /x/ becomes /x, and with
    // /a it gives /x/a, not /x//a.
    _redirectTarget = target.adjusted(QUrl::StripTrailingSlash).toString().toStdString();
}

void FaultProxy::setDripSpan(std::chrono::milliseconds span)
{
    std::lock_guard lock(_mutex);
    _dripSpan = span;
}

std::vector<ProxiedExchange> FaultProxy::exchanges() const
{
    std::lock_guard lock(_mutex);
    // A copy taken at this moment. Entries still being served have `finished` false, so check that
    // before relying on their other fields.
    return _exchanges;
}

int FaultProxy::connectionCount() const
{
    std::lock_guard lock(_mutex);
    return _connections;
}

bool FaultProxy::stopping() const
{
    std::lock_guard lock(_mutex);
    return _stopping;
}

bool FaultProxy::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(_mutex);
    // wait_for() returns the predicate, true when stopping, hence the negation. The predicate also
    // catches a stop that came before the wait began.
    return !_stopped.wait_for(lock, duration, [this] { return _stopping; });
}

void FaultProxy::acceptLoop()
{
    while (!stopping()) {
        pollfd listening { _listener, POLLIN, 0 };
        // The timeout brings the loop back to its stopping() check; the destructor does nothing to
        // the listener that would wake this poll.
        if (::poll(&listening, 1, int(kPoll.count())) <= 0)
            continue;
        const int socket = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // Without Nagle's delay, small pieces such as those of a dripped body leave as they are
        // sent.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(_mutex);
        if (_stopping) {
            ::close(socket);
            break;
        }
        _open.insert(socket);
        ++_connections;
        _workers.emplace_back([this, socket] { serve(socket); });
    }
}

void FaultProxy::serve(int socket)
{
    std::string pending;
    char buffer[16384];
    bool keepOpen = true;
    while (keepOpen && !stopping()) {
        // Buffered requests come before polling: one that arrived together with its predecessor
        // would otherwise wait for bytes the client has no reason to send.
        if (std::optional<RecordedRequest> request = takeRequest(pending)) {
            keepOpen = answer(socket, *request);
            continue;
        }
        pollfd readable { socket, POLLIN, 0 };
        const int ready = ::poll(&readable, 1, int(kPoll.count()));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            break; // the client closed the connection, or it broke
        pending.append(buffer, std::size_t(got));
    }
    // Erasing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that has already been reused for another socket.
    std::lock_guard lock(_mutex);
    _open.erase(socket);
    ::close(socket);
}

// Everything of `data`, unless the client goes away or the proxy stops first.
bool FaultProxy::sendAll(int socket, const char* data, std::size_t size)
{
    while (size > 0) {
        if (stopping())
            return false;
        pollfd writable { socket, POLLOUT, 0 };
        const int ready = ::poll(&writable, 1, int(kPoll.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process. MSG_DONTWAIT takes what fits and returns, so a client that
        // stops reading cannot keep the loop from checking stopping().
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return false;
        }
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

bool FaultProxy::sendAll(int socket, const std::string& data)
{
    return sendAll(socket, data.data(), data.size());
}

void FaultProxy::waitForClose(int socket)
{
    char scratch[4096];
    while (!stopping()) {
        pollfd readable { socket, POLLIN, 0 };
        const int ready = ::poll(&readable, 1, int(kPoll.count()));
        if (ready < 0 && errno != EINTR)
            return;
        if (ready <= 0)
            continue;
        // Arriving bytes are read and dropped, because recv is what reports the end: 0 for an
        // orderly close, negative for a broken connection.
        if (::recv(socket, scratch, sizeof scratch, 0) <= 0)
            return;
    }
}

Fault FaultProxy::faultFor(const std::string& target) const
{
    std::lock_guard lock(_mutex);
    // Matches by prefix: the path /a covers /a, /ab and /a?x=1. The empty list left by heal()
    // matches nothing, while an empty path matches every target.
    const bool matches = std::any_of(_faultPaths.begin(), _faultPaths.end(),
        [&target](const std::string& path) { return target.rfind(path, 0) == 0; });
    return matches ? _fault : Fault::None;
}

// Fetches the whole reply into memory before the client gets a byte, which lets the faults cut it
// at a known size. It keeps the status, content type and body.
FaultProxy::Answer FaultProxy::forward(const RecordedRequest& request) const
{
    if (_upstreamPort == 0)
        return { 200, "application/json", "{}", 0 };
    httplib::Client client("127.0.0.1", _upstreamPort);
    client.set_connection_timeout(5);
    client.set_read_timeout(60);
    client.set_url_encode(false); // the target goes as the client wrote it
    httplib::Request upstream;
    upstream.method = request.method;
    upstream.path = request.target;
    for (const auto& [name, value] : request.headers) {
        if (!isHopByHop(name))
            upstream.headers.emplace(name, value);
    }
    upstream.body = request.body;
    const httplib::Result result = client.send(upstream);
    // No reply, as with a refused connection or a timeout, becomes a 502 page with upstreamStatus
    // 0, which tells it from a 502 sent by the server itself.
    if (!result)
        return { 502, "text/html", errorPage(502), 0 };
    return { result->status, result->get_header_value("Content-Type"), result->body, result->status };
}

// Takes an index and not a reference, since other workers may append meanwhile and reallocate the
// vector. Entries are never removed, so the index stays valid.
void FaultProxy::record(std::size_t index, int upstreamStatus, bool answered, std::uint64_t bodyBytes)
{
    std::lock_guard lock(_mutex);
    ProxiedExchange& exchange = _exchanges.at(index);
    exchange.upstreamStatus = upstreamStatus;
    exchange.answered = answered;
    exchange.bodyBytesSent = bodyBytes;
    exchange.finished = true;
}

bool FaultProxy::answer(int socket, const RecordedRequest& request)
{
    const Fault fault = faultFor(request.target);
    std::size_t index = 0;
    std::string redirectTarget;
    std::chrono::milliseconds dripSpan {};
    {
        // Logged before anything is sent, so a test can see a request that is still in progress.
        // The settings are copied, so later changes do not touch this exchange.
        std::lock_guard lock(_mutex);
        _exchanges.push_back(ProxiedExchange { request, fault });
        index = _exchanges.size() - 1;
        redirectTarget = _redirectTarget;
        dripSpan = _dripSpan;
    }

    switch (fault) {
    case Fault::None: {
        const Answer passed = forward(request);
        const bool sent
            = sendAll(socket, head(passed.status, passed.contentType, passed.body.size(), false) + passed.body);
        record(index, passed.upstreamStatus, sent, sent ? passed.body.size() : 0);
        return sent;
    }
    case Fault::ResetMidBody: {
        const Answer passed = forward(request);
        const std::size_t half = passed.body.size() / 2;
        // The head announces the full size but only half follows: of 11 bytes, 5 are sent.
        const bool sent = sendAll(socket, head(passed.status, passed.contentType, passed.body.size(), false))
            && sendAll(socket, passed.body.data(), half);
        // A zero linger turns the close into a reset: the client sees the connection torn, not ended.
        const linger abortive { 1, 0 };
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        record(index, passed.upstreamStatus, false, sent ? half : 0);
        // Returning false makes serve() close the socket, and that close sends the reset.
        return false;
    }
    case Fault::InternalError:
    case Fault::BadGateway:
    case Fault::Unavailable: {
        const int status = fault == Fault::InternalError ? 500 : fault == Fault::BadGateway ? 502 : 503;
        const std::string page = errorPage(status);
        const bool sent = sendAll(socket, head(status, "text/html", page.size(), false) + page);
        record(index, 0, sent, sent ? page.size() : 0);
        return sent;
    }
    case Fault::TruncatedJson: {
        const Answer passed = forward(request);
        // Unlike the reset, the announced length is that of the cut body: 11 bytes become a
        // complete message of 5, and the connection can carry on.
        const std::string half = passed.body.substr(0, passed.body.size() / 2);
        const bool sent = sendAll(socket, head(passed.status, passed.contentType, half.size(), false) + half);
        record(index, passed.upstreamStatus, sent, sent ? half.size() : 0);
        return sent;
    }
    case Fault::HtmlPage: {
        const bool sent
            = sendAll(socket, head(200, "text/html; charset=utf-8", kPortalPage.size(), false) + kPortalPage);
        record(index, 0, sent, sent ? kPortalPage.size() : 0);
        return sent;
    }
    case Fault::SlowDrip: {
        const Answer passed = forward(request);
        bool sent = sendAll(socket, head(passed.status, passed.contentType, passed.body.size(), false));
        // At least one piece, so an empty body does not divide by zero below. A body of 30 bytes
        // drips in 30 pieces, one of 250 in 100.
        const std::size_t pieces = std::max<std::size_t>(1, std::min(passed.body.size(), kDripPieces));
        // With a span of 30,000 ms and 100 pieces, each wait is 300 ms; fractions of a millisecond
        // are dropped.
        const auto interval = dripSpan / pieces;
        std::size_t offset = 0;
        for (std::size_t piece = 0; sent && piece < pieces; ++piece) {
            if (!pause(std::chrono::duration_cast<std::chrono::milliseconds>(interval))) {
                sent = false;
                break;
            }
            // Working out each end from the full size spreads the remainder: 250 bytes in 100
            // pieces end at 2, 5, 7, 10 and so on, the last at exactly 250.
            const std::size_t end = passed.body.size() * (piece + 1) / pieces;
            sent = sendAll(socket, passed.body.data() + offset, end - offset);
            if (sent)
                offset = end;
        }
        record(index, passed.upstreamStatus, sent, offset);
        return sent;
    }
    case Fault::StallAfterHeaders: {
        const Answer passed = forward(request);
        sendAll(socket, head(passed.status, passed.contentType, passed.body.size(), false));
        // Recorded before the wait, so a test sees the exchange as finished while its client still
        // hangs.
        record(index, passed.upstreamStatus, false, 0);
        waitForClose(socket);
        return false;
    }
    case Fault::HugeBody:
    case Fault::HugeBodyUnannounced: {
        const bool announced = fault == Fault::HugeBody;
        bool sent = sendAll(socket,
            head(200, "application/json", announced ? std::optional<std::uint64_t>(kHugeBody) : std::nullopt, true));
        // A JSON array of blanks that never ends before the bytes run out: valid as far as it goes.
        std::string chunk(kChunk, ' ');
        chunk.front() = '[';
        std::uint64_t total = 0;
        while (sent && total < kHugeBody) {
            // The last chunk is cut to fit: 1,525 full chunks of 65,536 bytes leave 57,600.
            const std::size_t size = std::size_t(std::min<std::uint64_t>(kChunk, kHugeBody - total));
            sent = sendAll(socket, chunk.data(), size);
            if (sent)
                total += size;
            chunk.front() = ' ';
        }
        record(index, 0, sent, total);
        // Closing ends the body when no length was announced, and the head has already said
        // "Connection: close" in both cases.
        return false;
    }
    case Fault::CrossOriginRedirect: {
        const bool sent
            = sendAll(socket, head(302, "text/html", 0, false, { { "Location", redirectTarget + request.target } }));
        record(index, 0, sent, 0);
        return sent;
    }
    }
    return false;
}

} // namespace korvane::test
