#pragma once

#include "app/shell/qml_navigator.h"
#include "screens/screen_services.h"

#include <functional>

namespace korvane {

// Which view and which controller each route opens.
QmlNavigator::Screen makeScreen(const Route& route, const ScreenServices& services);

} // namespace korvane
