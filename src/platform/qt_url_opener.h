/*
 * Implements the URL opener interface on Qt's desktop services.
 */
#pragma once

#include "platform/url_opener.h"

namespace korvane {

class QtUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace korvane
