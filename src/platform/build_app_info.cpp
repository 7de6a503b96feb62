/*
 * Both values are macros that must expand to string literals, since QStringLiteral builds them in
 * at compile time.
 */
#include "platform/build_app_info.h"

namespace korvane {

QString BuildAppInfo::version() const
{
    return QStringLiteral(KORVANE_VERSION);
}

QString BuildAppInfo::buildNumber() const
{
    return QStringLiteral(KORVANE_BUILD_NUMBER);
}

} // namespace korvane
