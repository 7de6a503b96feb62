/*
 * Maps the URL to a local or qrc path; a remote URL gives false.
 */
#include "assets.h"

#include <QFileInfo>
#include <QQmlFile>

namespace korvane {

bool Assets::exists(const QUrl& url)
{
    const QString path = QQmlFile::urlToLocalFileOrQrc(url);
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace korvane
