#pragma once

#include "utils/iso_time.h"
#include "utils/json_text.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

// The integrity violations of one exam screen, in the order they happened. Kept in memory
// only: the list travels with the submission and the termination requests, and a restarted
// client starts with an empty one.
//
// A record is {"id", "type", "timestamp", "details"}, in that order, and gains "metadata"
// (the machine's context at the time) once that snapshot is ready.
class IncidentLogger {
public:
    using Clock = std::function<qint64()>; // microseconds since the Unix epoch

    explicit IncidentLogger(Clock now = nowMicrosSinceEpoch);

    // Appends a record and gives its id: the clock reading in microseconds, as decimal text.
    // Two incidents can fall on the same clock reading (a minimised window also loses the
    // focus, and some clocks tick coarsely); the later one then takes the next free
    // microsecond, so that every id names exactly one record.
    QString log(const QString& type, const QString& details);

    // Sets "metadata" on the record with this id, replacing any earlier value. An id that is
    // not in the list changes nothing.
    void attachMetadata(const QString& incidentId, Json metadata);

    // A copy of the records in logging order, as the "incidents" array of the requests.
    [[nodiscard]] Json incidents() const;

private:
    Clock _now;
    std::vector<Json> _incidents;
    std::optional<qint64> _lastId; // the newest id handed out
};

} // namespace korvane
