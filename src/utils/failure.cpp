/*
 * Builds each Failure through a named factory that fixes its kind and the wording of its text, so
 * no caller sets the two apart. Caught exceptions come back through Failure::caught, which
 * failureText uses for its text, and outcomeUnknown reads the stored kind and reach.
 */
#include "utils/failure.h"

namespace korvane {

namespace {

QString ownMessage(const QString& message)
{
    return QStringLiteral("Exception: ") + message;
}

QString socketText(const QString& reason, const QString& host, int port)
{
    return QStringLiteral("SocketException: %1, address = %2, port = %3").arg(reason, host).arg(port);
}

} // namespace

// _utf8 is made from the member, since the parameter has been moved from by then; this relies on
// _text being declared before _utf8.
Failure::Failure(Kind kind, QString text)
    : _kind(kind)
    , _text(std::move(text))
    , _utf8(_text.toStdString())
{
}

Failure Failure::noConnection(const QString& reason, const QString& host, int port, Reach reach)
{
    Failure failure(Kind::NoConnection, socketText(reason, host, port));
    failure._reach = reach;
    return failure;
}

Failure Failure::tls(const QString& reason, const QString& host, int port)
{
    return Failure(Kind::Tls, socketText(reason, host, port));
}

Failure Failure::timedOut(const QString& text)
{
    return Failure(Kind::TimedOut, text);
}

Failure Failure::httpClient(const QString& reason, const QString& address)
{
    return Failure(Kind::HttpClient, QStringLiteral("ClientException: %1, uri=%2").arg(reason, address));
}

Failure Failure::refusal(
    int status, Request request, const std::optional<QString>& serverReason, const QString& fallback)
{
    Failure failure(Kind::ServerRefusal, ownMessage(serverReason.value_or(fallback)));
    failure._status = status;
    failure._request = request;
    // A reason that is present but empty still counts as given.
    failure._serverGaveReason = serverReason.has_value();
    return failure;
}

Failure Failure::format(const QString& message)
{
    return Failure(Kind::Format, ownMessage(message));
}

Failure Failure::client(const QString& message)
{
    return Failure(Kind::Client, ownMessage(message));
}

Failure Failure::caught(const std::exception_ptr& failure)
{
    try {
        // Needs a non-null pointer: rethrowing is the only way to reach the exception's type.
        std::rethrow_exception(failure);
    } catch (const Failure& known) {
        // This handler must stay ahead of the std::exception one, which would also match a Failure
        // and lose its kind, status and reach.
        return known;
    } catch (const std::exception& other) {
        return Failure(Kind::Client, QString::fromUtf8(other.what()));
    } catch (...) {
        return Failure(Kind::Client, QStringLiteral("Unknown failure"));
    }
}

bool Failure::outcomeUnknown() const
{
    // There is no default label, so a compiler can warn when a new kind is not sorted here.
    switch (_kind) {
    case Kind::NoConnection:
        return _reach == Reach::MayHaveArrived;
    case Kind::TimedOut:
    case Kind::HttpClient:
    case Kind::Format:
        return true;
    case Kind::Tls:
    case Kind::ServerRefusal:
    case Kind::Client:
        return false;
    }
    return false;
}

QString failureText(const std::exception_ptr& failure)
{
    return Failure::caught(failure).text();
}

} // namespace korvane
