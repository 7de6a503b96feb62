#include "app/application.h"
#include "app/configuration.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_ScreensPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

namespace {

korvane::ConfigurationDefaults buildDefaults()
{
    return { QStringLiteral(KORVANE_DEFAULT_API_BASE),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStringLiteral(KORVANE_DEFAULT_SUPPORT_EMAIL) };
}

int finish(const korvane::ConfigurationOutcome& outcome)
{
    std::fputs(outcome.message.toLocal8Bit().constData(), outcome.exitCode == 0 ? stdout : stderr);
    return outcome.exitCode;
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
    const auto early = korvane::readConfiguration(rawArguments(argc, argv), environment, buildDefaults(), false);
    if (!early.run)
        return finish(early);

    QGuiApplication app(argc, argv);
    const auto outcome = korvane::readConfiguration(app.arguments(), environment, buildDefaults(), true);
    if (!outcome.run)
        return finish(outcome);

    korvane::Application application(outcome.configuration);
    if (!application.start())
        return 1;
    return QGuiApplication::exec();
}
