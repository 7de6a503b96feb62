#include "app/application.h"
#include "app/configuration.h"
#include "app/fonts.h"
#include "app/profile_lock.h"
#include "app/translations.h"
#include "platform/local_only_network.h"
#include "platform/machine_settings.h"
#include "utils/rescue_public_key.h"
#ifdef KORVANE_TEST_DRIVER
#include "app/test_driver.h"
#endif

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

namespace {

korvane::ConfigurationDefaults buildDefaults()
{
    return { QStringLiteral(KORVANE_DEFAULT_API_BASE),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStringLiteral(KORVANE_DEFAULT_SUPPORT_EMAIL), KORVANE_DEVELOPER_BUILD, korvane::readMachineSettings(),
        korvane::parseRescuePublicKey(QStringLiteral(KORVANE_RESCUE_PUBLIC_KEY)).value_or(QByteArray()) };
}

int finish(const korvane::ConfigurationOutcome& outcome)
{
    std::fputs(outcome.message.toLocal8Bit().constData(), outcome.exitCode == 0 ? stdout : stderr);
    return outcome.exitCode;
}

// Another client already runs on this profile: say so on the console, and in a window when
// there is a screen to show one on, then end.
int refuseProfileInUse(const QString& profileDir)
{
    constexpr int kProfileInUseExitCode = 3;
    const char* const heading = QT_TRANSLATE_NOOP("ProfileInUse", "Korvane est déjà ouvert");
    const char* const message = QT_TRANSLATE_NOOP("ProfileInUse",
        "Korvane est déjà ouvert sur ce profil. Fermez l'autre fenêtre de Korvane avant d'en ouvrir une nouvelle.");
    // The console keeps the sentence as written; the window speaks the person's language.
    std::fputs(
        QStringLiteral("%1 (%2)\n").arg(QString::fromUtf8(message), profileDir).toLocal8Bit().constData(), stderr);

    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return kProfileInUseExitCode;
    korvane::loadBundledFonts();
    QQmlApplicationEngine engine;
    korvane::installLocalOnlyNetwork(engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({ { QStringLiteral("heading"), QCoreApplication::translate("ProfileInUse", heading) },
        { QStringLiteral("message"), QCoreApplication::translate("ProfileInUse", message) } });
    engine.load(QUrl(QStringLiteral("qrc:/Korvane/App/ProfileInUseWindow.qml")));
    if (!engine.rootObjects().isEmpty())
        QGuiApplication::exec();
    return kProfileInUseExitCode;
}

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("korvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));

    // --help, --version and a refused setting need no display: answer them before the
    // toolkit connects to one.
    const auto environment = QProcessEnvironment::systemEnvironment();
    const auto defaults = buildDefaults();
    const auto early = korvane::readConfiguration(rawArguments(argc, argv), environment, defaults, false);
    if (!early.run)
        return finish(early);

    QGuiApplication app(argc, argv);
    // Ties the window to the installed desktop entry, for its name and icon in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.korvane.StudentHub"));
    const auto outcome = korvane::readConfiguration(app.arguments(), environment, defaults, true);
    if (!outcome.run)
        return finish(outcome);
    // The language follows the system, though Application fixes the locale of numbers and dates.
    korvane::installTranslations(QLocale::system().uiLanguages());

    // Held until the process ends, however it ends.
    const korvane::ProfileLock profileLock(outcome.configuration.profileDir);
    if (profileLock.state() == korvane::ProfileLock::State::InUse)
        return refuseProfileInUse(outcome.configuration.profileDir);
    if (profileLock.state() == korvane::ProfileLock::State::Unavailable)
        std::fputs(QStringLiteral("Could not lock the profile folder %1; starting without the lock.\n")
                       .arg(outcome.configuration.profileDir)
                       .toLocal8Bit()
                       .constData(),
            stderr);

#ifdef KORVANE_TEST_DRIVER
    const bool driven = korvane::TestDriver::requested(environment);
    korvane::Application application(
        outcome.configuration, driven ? korvane::TestDriver::timings(environment) : korvane::Timings {});
    if (!application.start())
        return 1;
    const std::unique_ptr<korvane::TestDriver> driver
        = driven ? std::make_unique<korvane::TestDriver>(application) : nullptr;
#else
    korvane::Application application(outcome.configuration);
    if (!application.start())
        return 1;
#endif
    return QGuiApplication::exec();
}
