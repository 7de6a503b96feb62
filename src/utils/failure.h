#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace korvane {

// The one failure type the client raises. Its kind says what went wrong, and is what screens
// decide on; its text form is what a screen shows where it shows the failure itself. Transport
// failures keep the text of the stack that raised them ("SocketException: …", "ClientException:
// …", the time-out's own sentence); the client's own failures read "Exception: " and a message.
class Failure : public std::exception {
public:
    enum class Kind {
        NoConnection, // no connection could be made or kept: refused, reset, unknown host, silence
        Tls, // the secure channel could not be set up
        TimedOut, // the server did not finish its answer in time
        HttpClient, // any other failure inside the HTTP stack (a refused redirect, a broken body)
        ServerRefusal, // the server answered with an error status
        Format, // an answer the client cannot read or does not accept
        Client, // the client's own failure: a check, a file, a rule
    };

    // What a request was for: a refusal without the server's reason is told in the request's own
    // words ("Failed to load exams"), and screens put a failed load or hand-in their own way.
    enum class Request { Load, Submit, Other };

    // Whether a request that failed this way may have reached the server, and been taken there.
    enum class Reach { NeverSent, MayHaveArrived };

    // reach: NeverSent when no connection was ever made (refused, unknown host), so nothing left.
    static Failure noConnection(
        const QString& reason, const QString& host, int port, Reach reach = Reach::MayHaveArrived);
    static Failure tls(const QString& reason, const QString& host, int port);
    static Failure timedOut(const QString& text);
    static Failure httpClient(const QString& reason, const QString& address);
    // A refusal with the server's own reason, or the request's fallback message when it gave none.
    static Failure refusal(
        int status, Request request, const std::optional<QString>& serverReason, const QString& fallback);
    static Failure format(const QString& message);
    static Failure client(const QString& message);
    // Any caught exception as a failure: a foreign exception is the client's own, with its text.
    static Failure caught(const std::exception_ptr& failure);

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] const QString& text() const { return _text; }
    [[nodiscard]] std::optional<int> status() const { return _status; }
    // A refusal of this request for which the server gave no reason.
    [[nodiscard]] bool isUnexplainedRefusalOf(Request request) const
    {
        return _kind == Kind::ServerRefusal && !_serverGaveReason && _request == request;
    }
    // The request went out and no answer that can be read came back: a lost connection, a
    // time-out, a broken or unreadable answer. Whether the server acted on it is not known. A
    // refusal is an answer (it was not taken); a connection never made, a secure channel never set
    // up and the client's own failures sent nothing.
    [[nodiscard]] bool outcomeUnknown() const;
    [[nodiscard]] const char* what() const noexcept override { return _utf8.c_str(); }

private:
    Failure(Kind kind, QString text);

    Kind _kind;
    QString _text;
    std::string _utf8;
    std::optional<int> _status;
    Request _request = Request::Other;
    bool _serverGaveReason = false;
    Reach _reach = Reach::NeverSent;
};

// The text form of any caught failure: a Failure's own text, another exception's what().
QString failureText(const std::exception_ptr& failure);

} // namespace korvane
