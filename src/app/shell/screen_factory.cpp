/*
 * Turns a route into a view address and a controller. makeScreen() lets std::visit pick the
 * overload for the route the variant holds; that overload builds the controller from the context,
 * moves in any data the route brings and, for all but the login and register routes, starts it.
 * The controller comes back as a raw pointer, so the caller must hand it on or delete it.
 */
#include "app/shell/screen_factory.h"

#include "screens/evaluations/home_screen_controller.h"
#include "screens/exam/exam_screen_state.h"
#include "screens/hub/student_hub_controller.h"
#include "screens/login/login_screen_controller.h"
#include "screens/login/register_screen_controller.h"
#include "screens/results/exam_results_screen_state.h"
#include "screens/splash/splash_screen_controller.h"

#include <QCoreApplication>

#include <utility>
#include <variant>

namespace korvane {

namespace {

QUrl view(const char* path)
{
    // For example, "Login/LoginScreen.qml" gives "qrc:/Korvane/Screens/Login/LoginScreen.qml".
    return QUrl(QStringLiteral("qrc:/Korvane/Screens/") + QLatin1String(path));
}

// Makes each route's screen; a route without its own overload here does not compile.
class ScreenMaker {
public:
    explicit ScreenMaker(const ScreenContext& context)
        : _context(context)
    {
    }

    QmlNavigator::Screen operator()(SplashRoute) const
    {
        auto* splash = new SplashScreenController(_context.screen);
        // This runs before the navigator asks for the view, so a signal emitted inside start() has
        // no listener in the screen's QML yet.
        splash->start();
        return { view("Splash/SplashScreen.qml"), splash };
    }

    QmlNavigator::Screen operator()(LoginRoute) const
    {
        return { view("Login/LoginScreen.qml"), new LoginScreenController(_context.screen) };
    }

    QmlNavigator::Screen operator()(RegisterRoute) const
    {
        return { view("Login/RegisterScreen.qml"), new RegisterScreenController(_context.screen) };
    }

    QmlNavigator::Screen operator()(HubRoute) const
    {
        auto* hub = new StudentHubController(_context.screen);
        hub->start();
        return { view("Hub/StudentHubScreen.qml"), hub };
    }

    QmlNavigator::Screen operator()(HomeRoute&& route) const
    {
        // windowManager() is called here, so the window must exist by the time this route opens.
        EvaluationsServices evaluations { _context.screen, _context.windowManager(), _context.proctoringHost,
            _context.displays, _context.showGuidelines };
        auto* home = new HomeScreenController(std::move(evaluations), std::move(route.user), std::move(route.exams));
        home->start();
        return { view("Evaluations/HomeScreen.qml"), home };
    }

    QmlNavigator::Screen operator()(ExamRoute&& route) const
    {
        ExamServices exam { _context.screen, _context.windowManager(), _context.connectivity, _context.clipboard,
            _context.displays, _context.proctoringHost, _context.captureGuard(), QCoreApplication::applicationPid(), {},
            _context.rescuePublicKey };
        auto* state = new ExamScreenState(std::move(exam), std::move(route.payload), std::move(route.studentName));
        state->start();
        return { view("Exam/ExamScreen.qml"), state };
    }

    QmlNavigator::Screen operator()(ResultsRoute&& route) const
    {
        auto* results = new ExamResultsScreenState(_context.screen, std::move(route.submissionId));
        results->start();
        return { view("Results/ExamResultsScreen.qml"), results };
    }

private:
    // A reference is enough: the maker lives just for the visit in makeScreen().
    const ScreenContext& _context;
};

} // namespace

QmlNavigator::Screen makeScreen(Route route, const ScreenContext& context)
{
    // The route must be passed as an rvalue: the overloads taking && cannot bind to an lvalue, and
    // they move the route's data out.
    return std::visit(ScreenMaker(context), std::move(route));
}

} // namespace korvane
