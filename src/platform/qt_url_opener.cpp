/*
 * Hands a URL to QDesktopServices and returns its answer unchanged.
 */
#include "platform/qt_url_opener.h"

#include <QDesktopServices>

namespace korvane {

bool QtUrlOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace korvane
