// Writes "<prefix>-<n>" = "value-<n>" for n = 0, 1, 2, ... and prints n once each write
// has returned, until it is killed.
#include "platform/sqlite_preferences.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    korvane::SqlitePreferences preferences(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    for (int n = 0;; ++n) {
        preferences.setString(prefix + QLatin1Char('-') + QString::number(n), QStringLiteral("value-%1").arg(n));
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
