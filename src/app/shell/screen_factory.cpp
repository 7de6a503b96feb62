#include "app/shell/screen_factory.h"

#include "screens/evaluations/home_screen_controller.h"
#include "screens/exam/exam_screen_state.h"
#include "screens/hub/student_hub_controller.h"
#include "screens/login/login_screen_controller.h"
#include "screens/login/register_screen_controller.h"
#include "screens/results/exam_results_screen_state.h"
#include "screens/splash/splash_screen_controller.h"

#include <QCoreApplication>

namespace korvane {

namespace {

QUrl view(const char* path)
{
    return QUrl(QStringLiteral("qrc:/Korvane/Screens/") + QLatin1String(path));
}

// A value the opening screen passed along, or nothing when it passed none of that type.
template <typename T> std::optional<T> typedArgument(const Route& route, const QString& name)
{
    const QVariant value = route.arguments.value(name);
    if (!value.canConvert<T>())
        return std::nullopt;
    return value.value<T>();
}

} // namespace

QmlNavigator::Screen makeScreen(const Route& route, const ScreenContext& context)
{
    const ScreenServices& services = context.screen;
    if (route.screen == QLatin1String("Splash")) {
        auto* splash = new SplashScreenController(services);
        splash->start();
        return { view("Splash/SplashScreen.qml"), splash };
    }
    if (route.screen == QLatin1String("Login"))
        return { view("Login/LoginScreen.qml"), new LoginScreenController(services) };
    if (route.screen == QLatin1String("Register"))
        return { view("Login/RegisterScreen.qml"), new RegisterScreenController(services) };
    if (route.screen == QLatin1String("StudentHub")) {
        auto* hub = new StudentHubController(services);
        hub->start();
        return { view("Hub/StudentHubScreen.qml"), hub };
    }
    if (route.screen == QLatin1String("Home")) {
        EvaluationsServices evaluations { services, context.windowManager(), context.proctoringHost, context.displays,
            context.showGuidelines };
        auto* home = new HomeScreenController(std::move(evaluations),
            typedArgument<UserProfile>(route, QStringLiteral("user")),
            typedArgument<std::vector<ExamSummary>>(route, QStringLiteral("exams")));
        home->start();
        return { view("Evaluations/HomeScreen.qml"), home };
    }
    if (route.screen == QLatin1String("Exam")) {
        ExamServices exam { services, context.windowManager(), context.connectivity, context.clipboard,
            context.displays, context.proctoringHost, context.captureGuard(), QCoreApplication::applicationPid(), {},
            context.rescuePublicKey };
        auto* state = new ExamScreenState(std::move(exam),
            typedArgument<ExamPayload>(route, QStringLiteral("examData")).value_or(ExamPayload {}),
            route.arguments.value(QStringLiteral("studentName")).toString());
        state->start();
        return { view("Exam/ExamScreen.qml"), state };
    }
    if (route.screen == QLatin1String("ExamResults")) {
        auto* results
            = new ExamResultsScreenState(services, route.arguments.value(QStringLiteral("submissionId")).toString());
        results->start();
        return { view("Results/ExamResultsScreen.qml"), results };
    }
    // A route no screen answers to opens nothing; the navigator says so on the console.
    return {};
}

} // namespace korvane
