#include "utils/friendly_error.h"

#include "utils/failure.h"

#include <QCoreApplication>

namespace korvane {

namespace {

// Translated when asked for, not once at start: the translator is installed after statics.
QString examUnavailable()
{
    return QCoreApplication::translate(
        "FriendlyError", "Service momentanément indisponible.\n\nVos réponses ont été sauvegardées localement.");
}

QString cannotConnect(FriendlyVariant variant)
{
    if (variant == FriendlyVariant::Hub)
        return QCoreApplication::translate("FriendlyError", "Impossible de charger les donnees.");
    return QCoreApplication::translate("FriendlyError",
        "Impossible de se connecter au serveur.\n\n"
        "Vérifiez votre connexion internet ou réessayez plus tard.\n"
        "(Le serveur est peut-être en maintenance)");
}

QString serviceUnavailable(FriendlyVariant variant)
{
    switch (variant) {
    case FriendlyVariant::Exam:
        return examUnavailable();
    case FriendlyVariant::Hub:
        return QCoreApplication::translate("FriendlyError", "Service indisponible.");
    case FriendlyVariant::General:
        break;
    }
    return QCoreApplication::translate("FriendlyError", "Service momentanément indisponible.");
}

} // namespace

QString withoutExceptionPrefix(const QString& failureText)
{
    static const QString prefix = QStringLiteral("Exception: ");
    QString text = failureText;
    if (const qsizetype at = text.indexOf(prefix); at >= 0)
        text.remove(at, prefix.size());
    return text;
}

QString friendlyErrorMessage(const Failure& failure, FriendlyVariant variant)
{
    switch (failure.kind()) {
    case Failure::Kind::NoConnection:
    case Failure::Kind::Tls:
    case Failure::Kind::HttpClient:
        return cannotConnect(variant);
    case Failure::Kind::ServerRefusal:
        // A server that refused without saying why: the screen says the service is unavailable.
        // On the exam screen a refused hand-in says so too, as the answers are kept here.
        if (failure.isUnexplainedRefusalOf(Failure::Request::Load))
            return serviceUnavailable(variant);
        if (variant == FriendlyVariant::Exam && failure.isUnexplainedRefusalOf(Failure::Request::Submit))
            return examUnavailable();
        break;
    case Failure::Kind::TimedOut:
    case Failure::Kind::Format:
    case Failure::Kind::Client:
        break;
    }
    // The server's reason, the time-out's sentence or the client's own message, as it is.
    return withoutExceptionPrefix(failure.text());
}

} // namespace korvane
