#include "app/shell/screen_factory.h"

#include "screens/hub/student_hub_controller.h"
#include "screens/login/login_screen_controller.h"
#include "screens/login/register_screen_controller.h"
#include "screens/splash/splash_screen_controller.h"

namespace korvane {

namespace {

QUrl view(const char* path)
{
    return QUrl(QStringLiteral("qrc:/Korvane/Screens/") + QLatin1String(path));
}

} // namespace

QmlNavigator::Screen makeScreen(const Route& route, const ScreenServices& services)
{
    if (route.screen == QLatin1String("Splash")) {
        auto* splash = new SplashScreenController(services);
        splash->start();
        return { view("splash/SplashScreen.qml"), splash };
    }
    if (route.screen == QLatin1String("Login"))
        return { view("login/LoginScreen.qml"), new LoginScreenController(services) };
    if (route.screen == QLatin1String("Register"))
        return { view("login/RegisterScreen.qml"), new RegisterScreenController(services) };
    if (route.screen == QLatin1String("StudentHub")) {
        auto* hub = new StudentHubController(services);
        hub->start();
        return { view("hub/StudentHubScreen.qml"), hub };
    }
    // The screens after the hub come next; until then they open a placeholder.
    return { view("hub/StudentHubPlaceholder.qml"), nullptr };
}

} // namespace korvane
