/*
 * Builds the JSON content of a rescue copy, has it sealed for the school's public key and writes
 * the result to a file. The copy id is drawn first because it is part of the sealed content, and
 * it is handed back only after the file is committed. Each step that fails ends the write with its
 * own kind of problem, so the caller can tell a missing key from a sealing or disk failure.
 */
#include "services/rescue/rescue_copy.h"

#include "services/rescue/rescue_seal.h"
#include "utils/iso_time.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/rand.h>

namespace korvane {

namespace {

std::optional<QString> newCopyId()
{
    // 16 random bytes become 32 hexadecimal digits; if the generator fails there is no id, and
    // write() stops before sealing.
    QByteArray bytes(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 1)
        return std::nullopt;
    return QString::fromLatin1(bytes.toHex());
}

RescueWriteOutcome failed(RescueWriteProblem problem, QString detail = {})
{
    RescueWriteOutcome outcome;
    outcome.problem = problem;
    outcome.detail = std::move(detail);
    return outcome;
}

} // namespace

Json rescueStudentOf(const Json& userRecord)
{
    // The three keys are present in the result even when the record is not an object; what is
    // missing becomes null.
    Json student = Json::object();
    for (const char* key : { "id", "name", "email" }) {
        const auto found = userRecord.is_object() ? userRecord.find(key) : userRecord.end();
        student[key] = userRecord.is_object() && found != userRecord.end() ? *found : Json();
    }
    return student;
}

RescueCopy::RescueCopy(QByteArray schoolPublicKey)
    : _schoolPublicKey(std::move(schoolPublicKey))
{
}

std::string RescueCopy::contentText(const RescueContent& content, const QString& copyId, qint64 createdAt)
{
    // Keys are added in the order the format lists them.
    Json json = Json::object();
    json["copyId"] = copyId.toStdString();
    json["submissionId"] = content.submissionId.toStdString();
    json["student"] = content.student;
    json["answers"] = content.answers;
    json["incidents"] = content.incidents;
    json["createdAt"] = isoUtcFromMicros(createdAt).toStdString();
    json["answersModifiedAt"]
        = content.answersModifiedAt ? Json(isoUtcFromMicros(*content.answersModifiedAt).toStdString()) : Json();
    json["clientVersion"] = content.clientVersion.toStdString();
    // Text the student typed may hold any code unit; it is replaced rather than refused.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RescueWriteOutcome RescueCopy::write(const RescueContent& content, const QString& path) const
{
    if (!available())
        return failed(RescueWriteProblem::NoSchoolKey);
    const std::optional<QString> copyId = newCopyId();
    if (!copyId)
        return failed(RescueWriteProblem::Sealing);
    const std::string text = contentText(content, *copyId, content.createdAt.value_or(nowMicrosSinceEpoch()));
    const std::optional<std::string> sealed = rescue::seal(
        text, std::string_view(_schoolPublicKey.constData(), static_cast<std::size_t>(_schoolPublicKey.size())));
    if (!sealed)
        return failed(RescueWriteProblem::Sealing);

    // Until commit() the bytes go to a temporary file, so each early return below leaves a file
    // already at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(RescueWriteProblem::Writing, file.errorString());
    // On the file being written, before a byte is in it; the rename keeps it. A file system
    // without such rights refuses, and the copy is still worth writing.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write counts as a failure too: a truncated copy would lack its tag and could not be
    // opened.
    if (file.write(sealed->data(), static_cast<qint64>(sealed->size())) != static_cast<qint64>(sealed->size())) {
        file.cancelWriting();
        return failed(RescueWriteProblem::Writing, file.errorString());
    }
    if (!file.commit())
        return failed(RescueWriteProblem::Writing, file.errorString());
    RescueWriteOutcome outcome;
    outcome.copyId = *copyId;
    return outcome;
}

QString RescueCopy::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString RescueCopy::defaultFileName(const QString& submissionId)
{
    // Dropping separators and dots keeps the id from steering the path: "../ab 1" gives
    // "korvane-secours-ab1.krescue". An id with nothing left gives
    // "korvane-secours-copie.krescue".
    QString safe;
    for (const QChar character : submissionId) {
        if ((character.isLetterOrNumber() && character.unicode() < 128) || character == QLatin1Char('-')
            || character == QLatin1Char('_'))
            safe.append(character);
    }
    return QStringLiteral("korvane-secours-%1.krescue").arg(safe.isEmpty() ? QStringLiteral("copie") : safe);
}

} // namespace korvane
