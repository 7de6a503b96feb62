#pragma once

#include "app/shell/qml_navigator.h"
#include "screens/screen_services.h"

#include <QCoro/QCoroTask>

#include <QByteArray>

#include <functional>

namespace korvane {

class Clipboard;
class Connectivity;
class DisplayList;
class ProctoringHost;
class ScreenCaptureGuard;
class WindowManager;

// Everything the screens are built with. The window manager and the capture guard exist only
// once the window does, so they are reached through functions.
struct ScreenContext {
    const ScreenServices& screen;
    std::function<WindowManager&()> windowManager;
    std::function<ScreenCaptureGuard&()> captureGuard;
    ProctoringHost& proctoringHost;
    DisplayList& displays;
    Connectivity& connectivity;
    Clipboard& clipboard;
    std::function<QCoro::Task<bool>(QString examTitle)> showGuidelines;
    QByteArray rescuePublicKey; // the school's key for rescue copies; empty: none can be made
};

// Which view and which controller each route opens.
QmlNavigator::Screen makeScreen(Route route, const ScreenContext& context);

} // namespace korvane
