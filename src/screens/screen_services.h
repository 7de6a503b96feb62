#pragma once

#include "utils/timings.h"

#include <QString>

#include <functional>

namespace korvane {

class ApiService;
class AppInfo;
class DialogPresenter;
class MessageBar;
class Navigator;
class Preferences;
class UrlOpener;
struct ForcedUpdateRequest;

// What a screen controller works with, handed over by the application at construction.
struct ScreenServices {
    ApiService& api;
    Preferences& preferences;
    const AppInfo& appInfo;
    Navigator& navigator;
    DialogPresenter& dialogs;
    MessageBar& messages;
    UrlOpener& urlOpener;
    QString supportEmail;
    Timings timings;
    // Opens the blocking update dialog. Until it exists, nothing is opened and start-up goes on.
    std::function<bool(const ForcedUpdateRequest&)> openForcedUpdate;
};

} // namespace korvane
