/*
 * Builds display records from Qt's screens afresh on each call and keeps no copy. Screens being
 * added or removed are passed on as the list's own change signal, so a listener has to ask for the
 * displays again.
 */
#include "platform/qt_display_list.h"

#include <QGuiApplication>
#include <QScreen>

namespace korvane {

QtDisplayList::QtDisplayList(QObject* parent)
    : DisplayList(parent)
{
    // Without a QGuiApplication the cast gives null and no change is reported.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenAdded, this, &DisplayList::changed);
        connect(application, &QGuiApplication::screenRemoved, this, &DisplayList::changed);
    }
}

std::vector<DisplayInfo> QtDisplayList::displays()
{
    std::vector<DisplayInfo> result;
    const auto screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen* screen = screens.at(i);
        DisplayInfo display;
        // The id is the position in Qt's list, so it can shift when a screen goes.
        display.id = i;
        if (!screen->name().isEmpty())
            display.name = screen->name();
        display.width = screen->geometry().width();
        display.height = screen->geometry().height();
        display.scaleFactor = screen->devicePixelRatio();
        display.visibleArea = QRectF(screen->availableGeometry());
        result.push_back(std::move(display));
    }
    return result;
}

} // namespace korvane
