#include "app/fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace korvane {

void loadBundledFonts()
{
    const QString inter = QStringLiteral("Inter");
    // Where the system has Inter, its own files serve: they are mapped only as far as they are
    // drawn from, and shared with every other program. Registering the bundled copy would read
    // each weight whole into this process and parse it, at every start.
    bool haveInter = QFontDatabase::hasFamily(inter);
    if (!haveInter) {
        QDirIterator fonts(QStringLiteral(":/fonts"), { QStringLiteral("*.otf"), QStringLiteral("*.ttf") });
        while (fonts.hasNext()) {
            const int id = QFontDatabase::addApplicationFont(fonts.next());
            haveInter = haveInter || QFontDatabase::applicationFontFamilies(id).contains(inter);
        }
    }
    if (haveInter) {
        QFont font(inter);
        font.setStyleStrategy(QFont::PreferAntialias);
        QGuiApplication::setFont(font);
    }
}

} // namespace korvane
