// The client as it starts for a student, instrumented for whole-process figures: prints the wall
// clock of the splash's first frame, signs in with the demo account, and prints the resident
// memory once the hub is shown. bench/startup_figures drives it over several runs.
//   startup_probe --api-base URL --profile DIR
#include "probe_support.h"
#include "app/application.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::bench::argumentAfter;
using korvane::bench::residentKilobytes;

namespace {

long long wallClockMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}


QQuickItem* currentScreen(QQuickWindow* window)
{
    auto* stack = window->findChild<QQuickItem*>(QStringLiteral("screens"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QString viewName(QQuickItem* screen)
{
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}


} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    korvane::Configuration configuration { QUrl(argumentAfter(arguments, QStringLiteral("--api-base"))),
        argumentAfter(arguments, QStringLiteral("--profile")), QStringLiteral("support@example.org") };
    korvane::Timings timings;
    timings.splashWait = std::chrono::milliseconds(0);
    timings.splashCrossFade = std::chrono::milliseconds(0);

    korvane::Application application(configuration, timings);
    if (!application.start())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(application.engine()->rootObjects().constFirst());

    // The first frame that shows the splash, not the empty one before the first screen arrives.
    QObject::connect(window, &QQuickWindow::afterRendering, window, [window] {
        static bool reported = false;
        if (!reported && viewName(currentScreen(window)).startsWith(QLatin1String("SplashScreen"))) {
            reported = true;
            std::printf("splash-first-frame-us %lld\n", wallClockMicros());
            std::fflush(stdout);
        }
    });

    bool signingIn = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QQuickItem* screen = currentScreen(window);
        const QString view = viewName(screen);
        QObject* controller = screen ? screen->property("controller").value<QObject*>() : nullptr;
        if (view.startsWith(QLatin1String("LoginScreen")) && controller && !signingIn) {
            signingIn = true;
            controller->setProperty("email", QStringLiteral("eleve@korvane.test"));
            controller->setProperty("password", QStringLiteral("korvane-demo"));
            QMetaObject::invokeMethod(controller, "submit");
        } else if (view.startsWith(QLatin1String("StudentHubScreen")) && controller
            && !controller->property("loading").toBool()) {
            poll.stop();
            // Let the entrance animation and the first frames of the hub settle before measuring.
            QTimer::singleShot(1500, [] {
                std::printf("hub-rss-kb %lld\n", residentKilobytes());
                std::fflush(stdout);
                QGuiApplication::quit();
            });
        }
    });
    poll.start();
    return QGuiApplication::exec();
}
