#include "utils/friendly_error.h"

#include <array>
#include <optional>

namespace korvane {

namespace {

struct Rule {
    std::array<const char16_t*, 4> markers; // any one matches; unused slots are null
    std::optional<QString> general;
    std::optional<QString> exam;
    std::optional<QString> hub;
};

const QString kCannotConnect = QStringLiteral("Impossible de se connecter au serveur.\n\n"
                                              "Vérifiez votre connexion internet ou réessayez plus tard.\n"
                                              "(Le serveur est peut-être en maintenance)");
const QString kExamUnavailable
    = QStringLiteral("Service momentanément indisponible.\n\nVos réponses ont été sauvegardées localement.");

// First matching rule wins; a variant without a text falls through to the next rules.
const std::array<Rule, 3> kRules { {
    { { u"SocketException", u"Connection refused", u"ClientException", u"errno = 1225" }, kCannotConnect,
        kCannotConnect, QStringLiteral("Impossible de charger les donnees.") },
    { { u"Failed to load", nullptr, nullptr, nullptr }, QStringLiteral("Service momentanément indisponible."),
        kExamUnavailable, QStringLiteral("Service indisponible.") },
    { { u"Failed to submit", nullptr, nullptr, nullptr }, std::nullopt, kExamUnavailable, std::nullopt },
} };

const std::optional<QString>& textFor(const Rule& rule, FriendlyVariant variant)
{
    switch (variant) {
    case FriendlyVariant::Exam:
        return rule.exam;
    case FriendlyVariant::Hub:
        return rule.hub;
    case FriendlyVariant::General:
        break;
    }
    return rule.general;
}

bool matches(const Rule& rule, const QString& text)
{
    for (const char16_t* marker : rule.markers) {
        if (marker && text.contains(QString::fromUtf16(marker)))
            return true;
    }
    return false;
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

QString friendlyErrorMessage(const QString& failureText, FriendlyVariant variant)
{
    for (const Rule& rule : kRules) {
        const auto& text = textFor(rule, variant);
        if (text && matches(rule, failureText))
            return *text;
    }
    return withoutExceptionPrefix(failureText);
}

} // namespace korvane
