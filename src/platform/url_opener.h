#pragma once

#include <QUrl>

namespace korvane {

// Opens an external address (a mail link) with the system's handler.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};

} // namespace korvane
