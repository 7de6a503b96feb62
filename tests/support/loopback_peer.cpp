/*
 * Runs an httplib server on a thread of its own, which records each GET and POST it handles and
 * answers as the current decision function says. The handler does both under the mutex it shares
 * with the test's calls, then releases it before any delay. The destructor sets _stopped before it
 * stops the server, so pending delays end early and do not hold up the join.
 */
#include "support/loopback_peer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace korvane::test {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    // With both ends given, names of different lengths compare unequal instead of reading past the
    // shorter one.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

bool RecordedRequest::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

std::string RecordedRequest::header(const std::string& name) const
{
    // The first match wins when a name is repeated. A missing header gives the same empty string
    // as an empty one; hasHeader() tells them apart.
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return {};
}

LoopbackPeer::LoopbackPeer(const TlsIdentity* tls)
    : _server(tls ? std::make_unique<httplib::SSLServer>(tls->certificatePath.c_str(), tls->keyPath.c_str())
                  : std::make_unique<httplib::Server>())
    , _tls(tls != nullptr)
    , _decide([](const RecordedRequest&) { return PeerAnswer {}; })
{
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded { request.method, request.target, {}, request.body };
        for (const auto& [key, value] : request.headers)
            recorded.headers.emplace_back(key, value);
        PeerAnswer answer;
        {
            std::lock_guard lock(_mutex);
            _requests.push_back(recorded);
            // Runs with _mutex held, so a decision function must not call requests(),
            // lastRequest() or answer() on this peer: the mutex is not recursive and the call
            // would deadlock.
            answer = _decide(recorded);
        }
        waitOrStop(answer.delay);
        response.status = answer.status;
        for (const auto& [key, value] : answer.headers)
            response.set_header(key, value);
        if (answer.stallBody.count() > 0) {
            const std::string body = answer.body;
            const auto stall = answer.stallBody;
            response.set_content_provider(body.size(),
                answer.contentType.empty() ? "application/octet-stream" : answer.contentType,
                [this, body, stall](size_t offset, size_t, httplib::DataSink& sink) {
                    // httplib calls the provider again until the announced size is written. For 11
                    // bytes, the first call sends 5 at offset 0; the second waits out the stall
                    // and sends the other 6.
                    const size_t half = body.size() / 2;
                    if (offset == 0) {
                        sink.write(body.data(), half);
                        return true;
                    }
                    waitOrStop(stall);
                    sink.write(body.data() + offset, body.size() - offset);
                    return true;
                });
        } else if (answer.contentType.empty()) {
            response.body = answer.body;
        } else {
            response.set_content(answer.body, answer.contentType.c_str());
        }
    };
    _server->Get(".*", handle);
    _server->Post(".*", handle);
    // The socket listens once bound: requests wait in its backlog until the loop runs.
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() only stops a running loop: wait until it runs, so a peer can always be closed.
    while (!_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackPeer::~LoopbackPeer()
{
    {
        // Set under the mutex so that a handler about to wait in waitOrStop() cannot miss the
        // change and the notification.
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    _stopping.notify_all();
    _server->stop();
    _thread.join();
}

void LoopbackPeer::waitOrStop(std::chrono::milliseconds duration)
{
    if (duration.count() <= 0)
        return;
    std::unique_lock lock(_mutex);
    _stopping.wait_for(lock, duration, [this] { return _stopped; });
}

QUrl LoopbackPeer::baseAddress() const
{
    return QUrl(
        QStringLiteral("%1://127.0.0.1:%2").arg(_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(_port));
}

void LoopbackPeer::answer(PeerAnswer answer)
{
    answerWith([answer](const RecordedRequest&) { return answer; });
}

void LoopbackPeer::answerWith(std::function<PeerAnswer(const RecordedRequest&)> decide)
{
    std::lock_guard lock(_mutex);
    _decide = std::move(decide);
}

std::vector<RecordedRequest> LoopbackPeer::requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

RecordedRequest LoopbackPeer::lastRequest() const
{
    std::lock_guard lock(_mutex);
    // back() on an empty vector is undefined, so a blank record stands for "nothing received yet".
    return _requests.empty() ? RecordedRequest {} : _requests.back();
}

} // namespace korvane::test
