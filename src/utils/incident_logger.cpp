/*
 * Keeps incident records in memory, newest last: log appends one and returns the id by which
 * attachMetadata later finds it, and incidents copies the list out.
 */
#include "utils/incident_logger.h"

#include "utils/console_log.h"

#include <utility>

namespace korvane {

IncidentLogger::IncidentLogger(Clock now)
    : _now(std::move(now))
{
}

QString IncidentLogger::log(const QString& type, const QString& details)
{
    qint64 idMicros = _now();
    // Also covers a clock that steps back: after id 1000, readings of 1000 and 990 give ids 1001
    // and 1002.
    if (_lastId && idMicros <= *_lastId)
        idMicros = *_lastId + 1;
    _lastId = idMicros;
    QString id = QString::number(idMicros);
    // Read again rather than taken from the id, which may have been moved ahead of the clock.
    const qint64 loggedAt = _now();

    Json record = Json::object();
    record["id"] = id.toStdString();
    record["type"] = type.toStdString();
    record["timestamp"] = isoUtcFromMicros(loggedAt).toStdString();
    record["details"] = details.toStdString();
    _incidents.push_back(std::move(record));

    writeConsoleLine(lcExam, QStringLiteral("INCIDENT LOGGED: ") + type + QStringLiteral(" - ") + details);
    return id;
}

void IncidentLogger::attachMetadata(const QString& incidentId, Json metadata)
{
    const std::string wanted = incidentId.toStdString();
    for (Json& record : _incidents) {
        if (record.at("id") == wanted) {
            record["metadata"] = std::move(metadata);
            return;
        }
    }
}

Json IncidentLogger::incidents() const
{
    Json list = Json::array();
    for (const Json& record : _incidents)
        list.push_back(record);
    return list;
}

} // namespace korvane
