#pragma once

#include "utils/json_text.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace korvane {

// What a sealed rescue copy holds (the format: services/rescue/rescue_format.h).
struct RescueContent {
    QString submissionId;
    // {"id", "name", "email"} of the signed-in user record: rescueStudentOf(record).
    Json student = Json::object();
    Json answers = Json::object(); // the answers map, as the exam holds it
    Json incidents = Json::array(); // the incident list, as the exam holds it
    std::optional<qint64> createdAt; // microseconds since the epoch; the moment of writing when unset
    std::optional<qint64> answersModifiedAt; // when the answers last changed, if known
    QString clientVersion; // "1.1.1 (build 1)"
};

// The student's "id", "name" and "email" from a user record, as they are there (null when absent).
Json rescueStudentOf(const Json& userRecord);

enum class RescueWriteProblem {
    None,
    NoSchoolKey, // no school key is configured: the copy cannot be made at all
    Sealing, // the content could not be sealed: the cryptographic library failed, or it is past 16 MiB
    Writing, // the file could not be written where asked; `detail` says why
};

struct RescueWriteOutcome {
    RescueWriteProblem problem = RescueWriteProblem::None;
    QString detail; // the system's reason for a Writing problem
    QString copyId; // the copy's id, once written

    [[nodiscard]] bool written() const { return problem == RescueWriteProblem::None; }
};

// Writes sealed rescue copies for the school whose public key it holds: the way out when the
// server stays away at the end of an exam. Only the school's private key opens them.
class RescueCopy {
public:
    // The school's raw X25519 public key (32 bytes, parseRescuePublicKey); empty when none is
    // configured, and then nothing can be written.
    explicit RescueCopy(QByteArray schoolPublicKey);

    [[nodiscard]] bool available() const { return !_schoolPublicKey.isEmpty(); }

    // Seals `content` and writes it to `path`, replacing the file there at once or not at all
    // (QSaveFile), readable by its owner alone where the file system keeps such rights (a USB
    // stick formatted FAT does not).
    [[nodiscard]] RescueWriteOutcome write(const RescueContent& content, const QString& path) const;

    // The user's documents folder, proposed when the student has not chosen another place.
    static QString defaultFolder();
    // "korvane-secours-<submission id>.krescue", with only letters, digits, '-' and '_' kept.
    static QString defaultFileName(const QString& submissionId);

    // The content's JSON text as it is sealed, for a given copy id and moment of writing.
    static std::string contentText(const RescueContent& content, const QString& copyId, qint64 createdAt);

private:
    QByteArray _schoolPublicKey;
};

} // namespace korvane
