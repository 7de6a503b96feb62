#pragma once

#include "utils/timings.h"

#include <functional>

namespace korvane {

class ApiService;
class AppInfo;
class DialogPresenter;
class MessageBar;
class Navigator;
class Preferences;
struct ForcedUpdateRequest;

// What a screen controller works with, handed over by the application at construction.
struct ScreenServices {
    ApiService& api;
    Preferences& preferences;
    const AppInfo& appInfo;
    Navigator& navigator;
    DialogPresenter& dialogs;
    MessageBar& messages;
    Timings timings;
    // Opens the blocking update dialog. Until it exists, nothing is opened and start-up goes on.
    std::function<bool(const ForcedUpdateRequest&)> openForcedUpdate;
};

} // namespace korvane
