#pragma once

#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace korvane::test {

struct RecordedRequest {
    std::string method;
    std::string target; // path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    [[nodiscard]] bool hasHeader(const std::string& name) const;
    [[nodiscard]] std::string header(const std::string& name) const;
};

struct PeerAnswer {
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json"; // empty: no Content-Type header
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay { 0 }; // before anything is sent
    std::chrono::milliseconds stallBody { 0 }; // after the first half of the body
};

// A certificate and its key, in PEM files.
struct TlsIdentity {
    std::string certificatePath;
    std::string keyPath;
};

// An HTTP server on 127.0.0.1 and a free port, on its own thread, that records every request
// and answers as the test says. With a TLS identity it speaks HTTPS.
class LoopbackPeer {
public:
    explicit LoopbackPeer(const TlsIdentity* tls = nullptr);
    ~LoopbackPeer();

    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    [[nodiscard]] QUrl baseAddress() const;
    [[nodiscard]] int port() const { return _port; }

    void answer(PeerAnswer answer);
    void answerWith(std::function<PeerAnswer(const RecordedRequest&)> decide);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    [[nodiscard]] RecordedRequest lastRequest() const;

private:
    void waitOrStop(std::chrono::milliseconds duration);

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    bool _tls = false;
    mutable std::mutex _mutex;
    std::condition_variable _stopping;
    bool _stopped = false;
    std::function<PeerAnswer(const RecordedRequest&)> _decide;
    std::vector<RecordedRequest> _requests;
};

} // namespace korvane::test
