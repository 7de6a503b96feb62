/*
 * Builds the services, the QML engine and the window, and connects them in a single pass through
 * start(). Later objects receive references to earlier ones, so the order of construction matters.
 * Where two parts need each other, one gets a lambda that looks up the member when it is called.
 * Screens are made on demand by the navigator's factory, and they reach the update dialog through
 * a function in the shared screen services. Once the window is open, the end of the session is
 * passed on to the window manager.
 */
#include "app/application.h"

#include "app/fonts.h"
#include "app/shell/qml_dialog_presenter.h"
#include "app/shell/qml_message_bar.h"
#include "app/shell/qml_navigator.h"
#include "app/shell/screen_factory.h"
#include "platform/build_app_info.h"
#include "platform/keychain_secret_store.h"
#include "platform/local_only_network.h"
#include "platform/private_files.h"
#include "platform/proctoring_host_factory.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_connectivity.h"
#include "platform/qt_display_list.h"
#include "platform/qt_process_runner.h"
#include "platform/qt_url_opener.h"
#include "platform/qt_window_manager.h"
#include "platform/screen_capture_guard_factory.h"
#include "platform/session_end_watch.h"
#include "platform/sqlite_preferences.h"
#include "screens/update/forced_update_dialog_controller.h"
#include "services/api/api_service.h"
#include "services/update/updater.h"
#include "utils/console_log.h"
#include "widgets/form/password_field_accessibility.h"
#include "widgets/window/window_controls.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSslConfiguration>

namespace korvane {

namespace {

const QUrl kMainView(QStringLiteral("qrc:/Korvane/App/Main.qml"));
const QString kVaultService = QStringLiteral("Korvane - Student Hub");

// The default options are handed over before the window is shown, and focus is asked for only once
// it is.
void openWindow(WindowManager& windowManager)
{
    windowManager.prepare(WindowOptions());
    windowManager.show();
    windowManager.focus();
}

} // namespace

// Only stores its arguments; the services are built in start(), and engine() gives null until
// then.
Application::Application(Configuration configuration, const Timings& timings)
    : _configuration(std::move(configuration))
    , _timings(timings)
{
}

// Defined here because the header only forward-declares the members' types, and unique_ptr needs
// the complete type to delete its object.
Application::~Application() = default;

bool Application::start()
{
    // The client speaks one locale, whatever the system's: no number or date on screen follows
    // the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Before any client exists: the API client and every installer download take their TLS
    // settings from the process default.
    if (!_configuration.extraCaCertificates.isEmpty())
        QSslConfiguration::setDefaultConfiguration(tlsConfiguration(_configuration.extraCaCertificates));
    // Drafts and the session are nobody else's business; the platform says when it refused.
    makeFolderPrivate(_configuration.profileDir);
    // Comes after makeFolderPrivate, so the folder has been dealt with before the database is
    // opened in it.
    _preferences = std::make_unique<SqlitePreferences>(
        QDir(_configuration.profileDir).filePath(QStringLiteral("preferences.sqlite")));
    _secrets = std::make_unique<KeychainSecretStore>(kVaultService);
    _appInfo = std::make_unique<BuildAppInfo>();
    _urlOpener = std::make_unique<QtUrlOpener>();
    const Timings& timings = _timings;
    _api = std::make_unique<ApiService>(_configuration.apiBase, *_preferences, *_secrets, timings);

    _dialogs = std::make_unique<QmlDialogPresenter>();
    _messages = std::make_unique<QmlMessageBar>();
    _proctoringHost = createProctoringHost();
    _displays = std::make_unique<QtDisplayList>();
    _connectivity = std::make_unique<QtConnectivity>();
    _processes = std::make_unique<QtProcessRunner>();
    // The process default, read when a download starts: the TLS backend loads only when needed.
    _installer = std::make_unique<Updater>(*_processes, *_appInfo, timings, std::nullopt);
    _clipboard = std::make_unique<QtClipboard>();
    // The factory runs when a route is opened, not here, so it may use _screenServices, which is
    // made further down. The window manager and the capture guard are passed as functions because
    // they need the loaded window; dereferencing them too early would follow a null pointer.
    _navigator = std::make_unique<QmlNavigator>([this](Route route) {
        const ScreenContext context { *_screenServices, [this]() -> WindowManager& { return *_windowManager; },
            [this]() -> ScreenCaptureGuard& { return *_screenCaptureGuard; }, *_proctoringHost, *_displays,
            *_connectivity, *_clipboard,
            [this](QString examTitle) { return _dialogs->showGuidelines(std::move(examTitle), _timings); },
            _configuration.rescuePublicKey };
        return makeScreen(std::move(route), context);
    });
    _navigator->setFadeDuration(int(timings.splashCrossFade.count()));
    // Needs the navigator, whose factory in turn needs these services; the lambda above is what
    // breaks that circle.
    _screenServices = std::make_unique<ScreenServices>(ScreenServices { *_api, *_preferences, *_appInfo, *_navigator,
        *_dialogs, *_messages, *_urlOpener, _configuration.supportEmail, timings,
        [this](const ForcedUpdateRequest& request) { return _openForcedUpdate(request); } });

    loadBundledFonts();
    installPasswordFieldAccessibility();

    _engine = std::make_unique<QQmlApplicationEngine>();
    installLocalOnlyNetwork(*_engine);
    _engine->addImportPath(QStringLiteral("qrc:/"));
    // Must precede load(): the properties are set while the root object is being created, so the
    // view's bindings find them from the start. They are plain pointers, and ownership stays with
    // the members here.
    _engine->setInitialProperties({ { QStringLiteral("navigator"), QVariant::fromValue(_navigator.get()) },
        { QStringLiteral("dialogs"), QVariant::fromValue(_dialogs.get()) },
        { QStringLiteral("messages"), QVariant::fromValue(_messages.get()) } });
    _engine->load(kMainView);
    // The view comes from the program's own resources, so load() has finished by now. The pointer
    // is null both when the QML failed to load, which leaves no root object, and when the root is
    // not a window.
    auto* window
        = _engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(_engine->rootObjects().constFirst());
    if (!window)
        return false;

    _windowManager = std::make_unique<QtWindowManager>(window);
    _screenCaptureGuard = createScreenCaptureGuard(window);
    // The title bars reach the window through this; screens using them are opened from here on.
    WindowControls::setWindowManager(_windowManager.get());
    openWindow(*_windowManager);
    _sessionEnd = std::make_unique<SessionEndWatch>();
    // The watch is also the connection's context object, so the handler goes when the watch does.
    // The watch is destroyed before the window manager, which the handler therefore still finds.
    QObject::connect(_sessionEnd.get(), &SessionEndWatch::ending, _sessionEnd.get(), [this](bool byProcessSignal) {
        // A little longer than the screens' own limit, so theirs is the one that ends the work.
        _windowManager->endSession(_timings.sessionEndWork + std::chrono::seconds(2));
        // Only an ending that came as a process signal makes the client quit by itself; otherwise
        // the handler stops after the window manager's work.
        if (byProcessSignal)
            QCoreApplication::quit();
    });
    // Has to stay last: opening the first route runs the factory, and its screen may ask for the
    // window manager or the capture guard.
    _navigator->replace(SplashRoute {}, Transition::None);
    return true;
}

bool Application::_openForcedUpdate(const ForcedUpdateRequest& request)
{
    // One dialog for the life of the application: nothing resets the controller, so a later
    // request gets true while the first request stays in force.
    if (_forcedUpdate)
        return true;
    if (!_installer)
        return false;
    // The controller uses the installer by reference; _installer is declared earlier and so
    // outlives it. The exit code it passes on becomes the result of the event loop.
    _forcedUpdate = std::make_unique<ForcedUpdateDialogController>(
        request, *_installer, [](int code) { QCoreApplication::exit(code); });
    _dialogs->showForcedUpdate(_forcedUpdate.get());
    return true;
}

} // namespace korvane
