#include "screens/hub/student_hub_controller.h"

#include "platform/app_info.h"
#include "platform/url_opener.h"
#include "screens/hub/hub_values.h"
#include "services/api/api_service.h"
#include "services/update/update_policy.h"
#include "shell/message_bar.h"
#include "shell/navigator.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"
#include "utils/while_alive.h"

namespace korvane {

namespace {

struct Module {
    const char* title;
    const char* subtitle; // empty: computed
    const char* badge;
    const char* icon;
    bool highlighted;
};

constexpr Module kModules[] = {
    { "Cours et Exos", "Ressources, revision et exercices de classe.", "Bientot", "book", false },
    { "Projets", "Rendus, consignes et livrables.", "Bientot", "file-check", false },
    { "Evaluations", "", "", "list-check", true },
    { "Ressources", "Preparation libre et repetition des parcours.", "Bientot", "bulb", false },
};
constexpr int kEvaluations = 2;

} // namespace

StudentHubController::StudentHubController(ScreenServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
{
}

void StudentHubController::start()
{
    _loadHub();
}

QCoro::Task<> StudentHubController::_loadHub()
{
    // A cached record that cannot be read stops the load here: the hero keeps its loading line.
    const std::optional<Json> cached = _services.api.getUser();
    if (cached) {
        _user = cached;
        emit changed();
    }

    auto examsRequest = _services.api.getExams(); // runs while the profile is asked for
    std::optional<Json> candidate = cached ? cached : _user;
    try {
        std::optional<std::optional<Json>> fresh = co_await whileAlive(this, _services.api.fetchUserProfile());
        if (!fresh)
            co_return;
        if (*fresh)
            candidate = std::move(*fresh);
    } catch (...) {
        // The profile is a refresh only; the cached record stands.
    }

    std::optional<Json> list;
    try {
        list = co_await whileAlive(this, std::move(examsRequest));
    } catch (...) {
        _loading = false;
        _error = friendlyErrorMessage(Failure::caught(std::current_exception()), FriendlyVariant::Hub);
        emit changed();
        co_return;
    }
    if (!list)
        co_return;

    std::vector<Json> exams;
    for (const Json& entry : *list) {
        if (entry.is_object())
            exams.push_back(entry);
    }
    _user = std::move(candidate);
    _exams = std::move(exams);
    _loading = false;
    _error.reset();
    _lastUpdated = QDateTime::currentDateTime();
    emit changed();
}

QString StudentHubController::displayName() const
{
    return hub::displayName(_user);
}

QString StudentHubController::displayEmail() const
{
    return hub::displayEmail(_user);
}

QString StudentHubController::displayCampus() const
{
    return hub::displayCampus(_user).value_or(QString());
}

QString StudentHubController::displayClassName() const
{
    return hub::displayClassName(_user);
}

QString StudentHubController::displayClassCode() const
{
    return hub::displayClassCode(_user);
}

QString StudentHubController::classLabel() const
{
    return hub::classLabel(_user);
}

QString StudentHubController::heroLine() const
{
    if (_error)
        return *_error;
    return _loading
        ? QStringLiteral("Synchronisation du workspace en cours...")
        : QStringLiteral("Bienvenue sur votre espace Korvane - Student Hub By Melvora x Maroc Dastrel Campus");
}

int StudentHubController::examCount() const
{
    return hub::countExams(_exams).total;
}

int StudentHubController::activeExamCount() const
{
    return hub::countExams(_exams).active;
}

int StudentHubController::pendingExamCount() const
{
    return hub::countExams(_exams).pending;
}

int StudentHubController::completedExamCount() const
{
    return hub::countExams(_exams).completed;
}

QVariantList StudentHubController::modules() const
{
    QVariantList tiles;
    for (int i = 0; i < int(std::size(kModules)); ++i) {
        const Module& module = kModules[i];
        tiles.append(QVariantMap {
            { QStringLiteral("title"), QString::fromUtf8(module.title) },
            { QStringLiteral("subtitle"),
                i == kEvaluations ? hub::evaluationsSubtitle(_exams) : QString::fromUtf8(module.subtitle) },
            { QStringLiteral("badge"), QString::fromUtf8(module.badge) },
            { QStringLiteral("icon"), QString::fromUtf8(module.icon) },
            { QStringLiteral("highlighted"), module.highlighted },
        });
    }
    return tiles;
}

void StudentHubController::openModule(int index)
{
    if (index == kEvaluations)
        _openEvaluations();
    else if (index >= 0 && index < int(std::size(kModules)))
        _showUnavailable(QString::fromUtf8(kModules[index].title));
}

QVariantMap StudentHubController::moduleGrid(double width, double height) const
{
    const hub::GridGeometry grid = hub::moduleGrid(width, height, int(std::size(kModules)));
    return { { QStringLiteral("columns"), grid.columns }, { QStringLiteral("rows"), grid.rows },
        { QStringLiteral("cellWidth"), grid.cellWidth }, { QStringLiteral("cellHeight"), grid.cellHeight } };
}

bool StudentHubController::isCompact(double windowWidth) const
{
    return hub::isCompact(windowWidth);
}

QVariantMap StudentHubController::profile() const
{
    const QString className = displayClassName();
    const QString classCode = displayClassCode();
    const QString campus = displayCampus();
    const bool separateCode = classCode != QLatin1String("--") && classCode != className;

    QStringList tags;
    if (!className.isEmpty())
        tags.append(className);
    if (separateCode)
        tags.append(classCode);
    if (!campus.isEmpty())
        tags.append(campus);

    QVariantList details;
    const auto row = [](const QString& label, const QString& value) {
        return QVariantMap { { QStringLiteral("label"), label }, { QStringLiteral("value"), value } };
    };
    if (separateCode)
        details.append(row(QStringLiteral("Code"), classCode));
    if (!campus.isEmpty())
        details.append(row(QStringLiteral("Campus"), campus));

    return { { QStringLiteral("name"), displayName() }, { QStringLiteral("email"), displayEmail() },
        { QStringLiteral("className"), className }, { QStringLiteral("classCode"), classCode },
        { QStringLiteral("classLabel"), classLabel() }, { QStringLiteral("campus"), campus },
        { QStringLiteral("appVersion"), hub::versionText(_services.appInfo) },
        { QStringLiteral("examCount"), examCount() }, { QStringLiteral("pendingCount"), pendingExamCount() },
        { QStringLiteral("activeCount"), activeExamCount() },
        { QStringLiteral("completedCount"), completedExamCount() }, { QStringLiteral("tags"), tags },
        { QStringLiteral("details"), details } };
}

void StudentHubController::contactSupport()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(_services.supportEmail);
    if (!_services.urlOpener.open(mail))
        _showMessage(QStringLiteral("Impossible d ouvrir votre client mail."));
}

void StudentHubController::_showUnavailable(const QString& name)
{
    _showMessage(name + QStringLiteral(" indisponible pour le moment."));
}

QCoro::Task<> StudentHubController::_checkForUpdates()
{
    try {
        const QString version = _services.appInfo.version();
        const std::optional<Json> policy = co_await whileAlive(this, _services.api.getUpdatePolicy(version));
        if (!policy)
            co_return;
        const OnDemandUpdate update = onDemandUpdate(*policy, version);
        if (update.outcome != OnDemandUpdate::Outcome::OpenDialog) {
            _showMessage(update.message);
            co_return;
        }
        if (!_services.openForcedUpdate || !_services.openForcedUpdate(update.request))
            _showMessage(QStringLiteral("Verification impossible pour le moment."));
    } catch (...) {
        _showMessage(QStringLiteral("Verification impossible pour le moment."));
    }
}

void StudentHubController::_showMessage(const QString& text)
{
    _services.messages.show(text, MessageBar::Kind::Info, std::chrono::seconds(4));
}

QCoro::Task<> StudentHubController::_openEvaluations()
{
    QVariantMap arguments;
    if (_user)
        arguments.insert(QStringLiteral("user"), QString::fromStdString(_user->dump()));
    // The list goes along only once a load has succeeded.
    if (_lastUpdated) {
        Json exams = Json::array();
        for (const Json& exam : _exams)
            exams.push_back(exam);
        arguments.insert(QStringLiteral("exams"), QString::fromStdString(exams.dump()));
    }
    // Named, not a braced temporary inside co_await: g++ 12 destroys such temporaries twice.
    Route evaluations { QStringLiteral("Home"), std::move(arguments) };
    const std::optional<QVariant> returned
        = co_await whileAlive(this, _services.navigator.push(std::move(evaluations), Transition::None));
    if (returned)
        co_await _loadHub();
}

} // namespace korvane
