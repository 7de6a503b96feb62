#pragma once

#include <QString>
#include <QtGlobal>

namespace korvane {

// ISO 8601 text as the server and the incident log expect it:
// "2026-12-15T09:04:05.123Z", with three more digits when the microseconds are not zero
// ("2026-12-15T09:04:05.123456Z"). Local times carry no zone designator.
QString isoUtcFromMicros(qint64 microsSinceEpoch);
QString isoLocalFromMicros(qint64 microsSinceEpoch);

// The wall clock in microseconds since the Unix epoch.
qint64 nowMicrosSinceEpoch();

} // namespace korvane
