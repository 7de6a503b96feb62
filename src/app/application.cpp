#include "app/application.h"

#include "app/fonts.h"
#include "platform/qt_window_manager.h"
#include "platform/sqlite_preferences.h"
#include "utils/console_log.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace korvane {

namespace {

const QUrl kMainView(QStringLiteral("qrc:/Korvane/App/Main.qml"));

QCoro::Task<> openWindow(WindowManager& windowManager)
{
    co_await windowManager.prepare(WindowOptions {});
    co_await windowManager.show();
    co_await windowManager.focus();
}

} // namespace

Application::Application(Configuration configuration)
    : _configuration(std::move(configuration))
{
}

Application::~Application() = default;

bool Application::start()
{
    if (!QDir().mkpath(_configuration.profileDir))
        writeConsoleLine(QStringLiteral("Could not create the profile folder %1").arg(_configuration.profileDir));
    _preferences = std::make_unique<SqlitePreferences>(
        QDir(_configuration.profileDir).filePath(QStringLiteral("preferences.sqlite")));

    loadBundledFonts();

    _engine = std::make_unique<QQmlApplicationEngine>();
    _engine->addImportPath(QStringLiteral("qrc:/"));
    _engine->load(kMainView);
    auto* window
        = _engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(_engine->rootObjects().constFirst());
    if (!window)
        return false;

    _windowManager = std::make_unique<QtWindowManager>(window);
    QCoro::waitFor(openWindow(*_windowManager));
    return true;
}

} // namespace korvane
