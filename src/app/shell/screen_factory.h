#pragma once

#include "app/shell/qml_navigator.h"
#include "screens/screen_services.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace korvane {

class Clipboard;
class Connectivity;
class DisplayList;
class ProctoringHost;
class WindowManager;

// Everything the screens are built with. The window manager exists only once the window does,
// so it is reached through a function.
struct ScreenContext {
    const ScreenServices& screen;
    std::function<WindowManager&()> windowManager;
    ProctoringHost& proctoringHost;
    DisplayList& displays;
    Connectivity& connectivity;
    Clipboard& clipboard;
    std::function<QCoro::Task<bool>(QString examTitle)> showGuidelines;
};

// Which view and which controller each route opens.
QmlNavigator::Screen makeScreen(const Route& route, const ScreenContext& context);

} // namespace korvane
