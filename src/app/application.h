#pragma once

#include "app/configuration.h"
#include "utils/timings.h"

#include <memory>

class QQmlApplicationEngine;

namespace korvane {

class ApiService;
class Clipboard;
class Connectivity;
class DisplayList;
class ForcedUpdateDialogController;
class InstallerPipeline;
class ProcessRunner;
struct ForcedUpdateRequest;
class ProctoringHost;
class BuildAppInfo;
class KeychainSecretStore;
class Preferences;
class QmlDialogPresenter;
class QmlMessageBar;
class QmlNavigator;
class QtUrlOpener;
class QtWindowManager;
class ScreenCaptureGuard;
class SessionEndWatch;
struct ScreenServices;

// The composition root: builds the platform services, the server client and the window, and is
// the only code that knows which implementation of each interface the client uses.
class Application {
public:
    explicit Application(Configuration configuration, const Timings& timings = {});
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Loads the main view, opens the window and shows the first screen. Gives false when the
    // view could not be made.
    bool start();

    [[nodiscard]] QQmlApplicationEngine* engine() const { return _engine.get(); }

private:
    // Opens the blocking update dialog; false when no installer pipeline is available here.
    bool _openForcedUpdate(const ForcedUpdateRequest& request);

    // In the order of what uses what: members go in reverse, so the window's views and the screens
    // go before the services they use.
    Configuration _configuration;
    Timings _timings;
    std::unique_ptr<Preferences> _preferences;
    std::unique_ptr<KeychainSecretStore> _secrets;
    std::unique_ptr<BuildAppInfo> _appInfo;
    std::unique_ptr<QtUrlOpener> _urlOpener;
    std::unique_ptr<ApiService> _api;
    std::unique_ptr<QmlDialogPresenter> _dialogs;
    std::unique_ptr<QmlMessageBar> _messages;
    std::unique_ptr<ProctoringHost> _proctoringHost;
    std::unique_ptr<DisplayList> _displays;
    std::unique_ptr<Connectivity> _connectivity;
    std::unique_ptr<Clipboard> _clipboard;
    std::unique_ptr<ProcessRunner> _processes;
    std::unique_ptr<InstallerPipeline> _installer;
    std::unique_ptr<ForcedUpdateDialogController> _forcedUpdate;
    std::unique_ptr<QtWindowManager> _windowManager;
    std::unique_ptr<ScreenCaptureGuard> _screenCaptureGuard;
    std::unique_ptr<SessionEndWatch> _sessionEnd;
    std::unique_ptr<ScreenServices> _screenServices;
    std::unique_ptr<QmlNavigator> _navigator;
    std::unique_ptr<QQmlApplicationEngine> _engine;
};

} // namespace korvane
