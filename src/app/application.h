#pragma once

#include "app/configuration.h"

#include <memory>

class QQmlApplicationEngine;

namespace korvane {

class Preferences;
class QtWindowManager;

// The composition root: builds the platform services and the window, and is the only code
// that knows which implementation of each interface the client uses.
class Application {
public:
    explicit Application(Configuration configuration);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Loads the main view and opens the window. Gives false when the view could not be made.
    bool start();

private:
    Configuration _configuration;
    std::unique_ptr<Preferences> _preferences;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    std::unique_ptr<QtWindowManager> _windowManager;
};

} // namespace korvane
