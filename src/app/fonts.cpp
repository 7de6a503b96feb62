#include "app/fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace korvane {

void loadBundledFonts()
{
    bool haveInter = false;
    QDirIterator fonts(QStringLiteral(":/fonts"), { QStringLiteral("*.otf"), QStringLiteral("*.ttf") });
    while (fonts.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(fonts.next());
        haveInter = haveInter || QFontDatabase::applicationFontFamilies(id).contains(QLatin1String("Inter"));
    }
    if (haveInter || QFontDatabase::hasFamily(QStringLiteral("Inter"))) {
        QFont font(QStringLiteral("Inter"));
        font.setStyleStrategy(QFont::PreferAntialias);
        QGuiApplication::setFont(font);
    }
}

} // namespace korvane
