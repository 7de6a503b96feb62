#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace korvane {

// ISO 8601 text as the server and the incident log expect it:
// "2026-12-15T09:04:05.123Z", with three more digits when the microseconds are not zero
// ("2026-12-15T09:04:05.123456Z"). Local times carry no zone designator.
QString isoUtcFromMicros(qint64 microsSinceEpoch);
QString isoLocalFromMicros(qint64 microsSinceEpoch);

// Reads the ISO 8601 times the server and our own records write: "2025-12-15T09:04:05Z",
// with any number of fraction digits (kept to the microsecond), and "Z", an offset
// ("+01:00", "+0100", "+01") or no designator, which means local time. A space may stand
// for the "T", and a date alone is its midnight. Nothing when the text is not such a time,
// or when it names a moment outside years 1 to 9999 in UTC (which isoUtcFromMicros could not
// write back readably).
std::optional<qint64> microsFromIso(const QString& text);

// The wall clock in microseconds since the Unix epoch.
qint64 nowMicrosSinceEpoch();

} // namespace korvane
