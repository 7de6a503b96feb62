#pragma once

#include "support/loopback_peer.h"

#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {

// What the proxy does to one exchange. The faults that need the server's answer pass the
// request on first, so the server has acted on it when the client sees the fault.
enum class Fault {
    None, // passed to the server and back unchanged
    ResetMidBody, // the server's answer, cut by a TCP reset halfway through its body
    InternalError, // 500 from the proxy itself: the server never sees the request
    BadGateway, // 502, likewise
    Unavailable, // 503, likewise
    TruncatedJson, // the server's status with the first half of its body, as a complete message
    HtmlPage, // 200 with an HTML page, as a captive portal answers; the server never sees it
    SlowDrip, // the server's answer, its body dripped over the drip span
    StallAfterHeaders, // the server's status line and headers, then silence on an open connection
    HugeBody, // 200 announcing and sending 100 MB; the server never sees it
    HugeBodyUnannounced, // 100 MB without a length, ended by closing the connection
    CrossOriginRedirect, // 302 to the redirect target; the server never sees it
};

struct ProxiedExchange {
    RecordedRequest request;
    Fault fault = Fault::None;
    int upstreamStatus = 0; // the server's status when the request reached it, 0 otherwise
    bool answered = false; // the whole answer went out to the client
    std::uint64_t bodyBytesSent = 0; // of the answer's body, as far as the client took it
    bool finished = false; // the proxy is done with this exchange: the fields above are final
};

// A raw-socket HTTP/1.1 proxy on 127.0.0.1 in front of a server on another loopback port,
// misbehaving on purpose where the test says. One thread accepts, one serves each connection;
// every request is recorded, headers included. Without a server behind it, requests that
// meet no fault get 200 "{}", which makes it a witness that records whatever reaches it.
class FaultProxy {
public:
    explicit FaultProxy(int upstreamPort = 0);
    ~FaultProxy();

    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    [[nodiscard]] QUrl baseAddress() const;
    [[nodiscard]] int port() const { return _port; }

    // From now on, requests whose path starts with one of `paths` meet `fault`; others pass.
    void inject(Fault fault, std::vector<std::string> paths);
    void heal() { inject(Fault::None, {}); }
    // Where a redirect sends the client; the request's own path and query are kept.
    void redirectTo(const QUrl& target);
    // How long a dripped body takes from its first byte to its last.
    void setDripSpan(std::chrono::milliseconds span);

    [[nodiscard]] std::vector<ProxiedExchange> exchanges() const;
    [[nodiscard]] int connectionCount() const;

private:
    struct Answer {
        int status = 0;
        std::string contentType;
        std::string body;
        int upstreamStatus = 0; // 0 when the server did not answer
    };

    void acceptLoop();
    void serve(int socket);
    // Answers one request; false when the connection is to be closed.
    bool answer(int socket, const RecordedRequest& request);
    [[nodiscard]] Fault faultFor(const std::string& target) const;
    [[nodiscard]] Answer forward(const RecordedRequest& request) const;
    void record(std::size_t index, int upstreamStatus, bool answered, std::uint64_t bodyBytes);
    [[nodiscard]] bool stopping() const;
    // Sends everything; false when the client went away or the proxy is stopping.
    bool sendAll(int socket, const char* data, std::size_t size);
    bool sendAll(int socket, const std::string& data);
    // Waits for the duration; false when the proxy is stopping.
    bool pause(std::chrono::milliseconds duration);
    // Waits while the connection stays open and quiet; returns when the client closes it or the proxy stops.
    void waitForClose(int socket);

    int _upstreamPort;
    int _listener = -1;
    int _port = 0;
    std::thread _acceptor;
    std::vector<std::thread> _workers;

    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stopping = false;
    std::set<int> _open;
    int _connections = 0;
    Fault _fault = Fault::None;
    std::vector<std::string> _faultPaths;
    std::string _redirectTarget;
    std::chrono::milliseconds _dripSpan { 30000 };
    std::vector<ProxiedExchange> _exchanges;
};

} // namespace korvane::test
