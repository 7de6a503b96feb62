/*
 * Keeps an attempt's answers as JSON text in the preferences, one entry per submission id, and
 * decides whether that copy wins over the server's answers. Saving builds a draft, encodes it and
 * replaces the whole entry. Reading goes through one helper that tells readable entries from
 * unreadable ones, and the listing and clean-up methods act on that verdict. Times are held as
 * microseconds and written as ISO UTC text.
 */
#include "services/exam/local_exam_draft.h"

#include "utils/answers_map.h"
#include "utils/bounded_json.h"
#include "utils/console_log.h"

#include <algorithm>
#include <utility>

namespace korvane {

namespace {

// Both lookup and listing depend on this prefix: changing it would leave drafts already stored out
// of reach.
const QString draftKeyPrefix = QStringLiteral("exam_draft_v1_");

// Trims only for the test; the key is built from the id as given, so " 42" and "42" name different
// drafts.
bool isBlank(const QString& submissionId)
{
    return submissionId.trimmed().isEmpty();
}

std::optional<qint64> timeFrom(const Json& json, const char* key)
{
    const auto found = json.find(key);
    if (found == json.end())
        return std::nullopt;
    return microsFromIso(jsonText(*found));
}

// Answers are the same when they hold the same keys with the same values. The order of the
// keys says nothing about the answers (a matching answer built in another order is the
// same answer), so objects compare as maps, at every depth; lists keep their order.
bool sameAnswers(const Json& left, const Json& right)
{
    if (left.is_object() && right.is_object()) {
        if (left.size() != right.size())
            return false;
        // With the sizes equal, finding every left key on the right is enough: {"q1":"a","q2":"b"}
        // matches {"q2":"b","q1":"a"}.
        for (auto entry = left.begin(); entry != left.end(); ++entry) {
            const auto other = right.find(entry.key());
            if (other == right.end() || !sameAnswers(entry.value(), *other))
                return false;
        }
        return true;
    }
    if (left.is_array() && right.is_array()) {
        if (left.size() != right.size())
            return false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!sameAnswers(left[i], right[i]))
                return false;
        }
        return true;
    }
    // Scalars and mismatched kinds end here, so an object never equals a list, while the numbers 1
    // and 1.0 do compare equal.
    return left == right;
}

bool hasAnswers(const Json& answers)
{
    return answers.is_object() && !answers.empty();
}

} // namespace

// Violations, an ending and a pending submission are written only when there is something to say;
// fromJson accepts their absence.
Json LocalExamDraft::toJson() const
{
    Json json = Json::object();
    json["submissionId"] = submissionId.toStdString();
    json["answers"] = answers.is_object() ? answers : Json::object();
    json["lastModifiedAt"] = isoUtcFromMicros(lastModifiedAt).toStdString();
    json["lastSyncedAt"] = lastSyncedAt ? Json(isoUtcFromMicros(*lastSyncedAt).toStdString()) : Json(nullptr);
    json["dirty"] = dirty;
    if (integrity.violationCount > 0)
        json["violationCount"] = integrity.violationCount;
    if (integrity.terminationDetails)
        json["ending"] = Json { { "reason", "violation" }, { "details", integrity.terminationDetails->toStdString() } };
    if (pendingSubmission) {
        json["pendingSubmission"] = Json { { "at", isoUtcFromMicros(pendingSubmission->at).toStdString() },
            { "digest", pendingSubmission->digest } };
    }
    return json;
}

// Each field is checked on its own, so one missing or of the wrong kind falls back without costing
// the student the answers beside it.
LocalExamDraft LocalExamDraft::fromJson(const Json& json)
{
    LocalExamDraft draft;
    if (!json.is_object())
        return draft;
    if (const auto id = json.find("submissionId"); id != json.end())
        draft.submissionId = normalizeQuestionId(*id);
    if (const auto answers = json.find("answers"); answers != json.end())
        draft.answers = normalizeSavedAnswers(*answers);
    // A missing time becomes 0, the oldest possible age here: any positive clean-up cutoff removes
    // such a draft, and any positive server sync time outranks it.
    draft.lastModifiedAt = timeFrom(json, "lastModifiedAt").value_or(0);
    draft.lastSyncedAt = timeFrom(json, "lastSyncedAt");
    const auto dirty = json.find("dirty");
    draft.dirty = dirty != json.end() && dirty->is_boolean() && dirty->get<bool>();
    // Two violations end an attempt, so no count above two means anything.
    const auto violations = json.find("violationCount");
    if (violations != json.end() && violations->is_number_integer())
        draft.integrity.violationCount = static_cast<int>(std::clamp<qint64>(violations->get<qint64>(), 0, 2));
    const auto ending = json.find("ending");
    // The ending counts even when its details are not text: they become an empty string, but the
    // optional is still set, so the attempt stays marked as ended.
    if (ending != json.end() && ending->is_object() && ending->value("reason", Json()) == Json("violation")) {
        const Json details = ending->value("details", Json());
        draft.integrity.terminationDetails
            = details.is_string() ? QString::fromStdString(details.get<std::string>()) : QString();
        // Overrides whatever count was read above, so an ended attempt cannot come back with 0 or
        // 1 violations.
        draft.integrity.violationCount = 2;
    }
    const auto pending = json.find("pendingSubmission");
    if (pending != json.end() && pending->is_object()) {
        const Json digest = pending->value("digest", Json());
        // Without a text digest the pending submission is dropped; a missing time alone does not
        // drop it and reads as 0.
        if (digest.is_string())
            draft.pendingSubmission
                = PendingSubmission { timeFrom(*pending, "at").value_or(0), digest.get<std::string>() };
    }
    return draft;
}

LocalExamDraftStore::LocalExamDraftStore(Preferences& preferences, Clock now)
    : _preferences(preferences)
    , _now(std::move(now))
{
}

QString LocalExamDraftStore::keyFor(const QString& submissionId)
{
    return draftKeyPrefix + submissionId;
}

// Writes the whole record afresh and merges nothing from the stored one: a caller that wants to
// keep the violations or the pending submission must pass them again.
void LocalExamDraftStore::save(const QString& submissionId, const Json& answers, bool dirty,
    std::optional<qint64> lastModifiedAt, std::optional<qint64> lastSyncedAt, const DraftIntegrity& integrity,
    const std::optional<PendingSubmission>& pending) const
{
    if (isBlank(submissionId))
        return;
    LocalExamDraft draft;
    draft.submissionId = submissionId;
    draft.answers = normalizeSavedAnswers(answers);
    draft.lastModifiedAt = lastModifiedAt ? *lastModifiedAt : _now();
    draft.lastSyncedAt = lastSyncedAt;
    draft.dirty = dirty;
    draft.integrity = integrity;
    draft.pendingSubmission = pending;

    std::string text;
    try {
        text = draft.toJson().dump();
    } catch (const Json::exception& error) {
        // A string that is not UTF-8 cannot be written as JSON; report it like a failed write.
        throw PreferencesError(std::string("Draft could not be encoded: ") + error.what());
    }
    _preferences.setString(keyFor(submissionId), QString::fromStdString(text));
}

std::optional<LocalExamDraft> LocalExamDraftStore::load(const QString& submissionId) const
{
    if (isBlank(submissionId))
        return std::nullopt;
    Stored stored;
    try {
        stored = _readStored(keyFor(submissionId));
    } catch (const PreferencesError& error) {
        // An unreadable store must not keep the exam from starting: the server's answers serve.
        writeConsoleLine(lcExam, QStringLiteral("Local draft load failed: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (stored.state != Stored::State::Readable)
        return std::nullopt;
    return std::move(stored.draft);
}

// Separates an absent entry (a default Stored) from one that exists but cannot be used. Blank
// text, text that does not parse and JSON other than an object stay Unreadable. PreferencesError
// is not caught here; each caller decides what a failing store means.
LocalExamDraftStore::Stored LocalExamDraftStore::_readStored(const QString& key) const
{
    const std::optional<QString> text = _preferences.getString(key);
    if (!text)
        return {};
    Stored stored { Stored::State::Unreadable, {} };
    if (text->trimmed().isEmpty())
        return stored;
    const BoundedJson parsed = parseBoundedJson(text->toStdString());
    if (!parsed.value || !parsed.value->is_object())
        return stored;
    try {
        stored.draft = LocalExamDraft::fromJson(*parsed.value);
        // Set only after fromJson has returned, so an exception on the way leaves the entry
        // Unreadable.
        stored.state = Stored::State::Readable;
    } catch (const Json::exception&) {
    }
    return stored;
}

// Cuts the prefix off each key: "exam_draft_v1_42" gives "42", which keyFor turns back into the
// same key.
QStringList LocalExamDraftStore::storedSubmissionIds() const
{
    QStringList ids;
    for (const QString& key : _preferences.keys(draftKeyPrefix))
        ids.append(key.mid(draftKeyPrefix.size()));
    return ids;
}

QStringList LocalExamDraftStore::unsentSubmissionIds() const
{
    QStringList unsent;
    for (const QString& id : storedSubmissionIds()) {
        const Stored stored = _readStored(keyFor(id));
        if (stored.state == Stored::State::Readable && stored.draft.holdsUnsentWork())
            unsent.append(id);
    }
    return unsent;
}

// Removes unreadable entries along with those holding no unsent work. The ids are gathered in a
// list first, so removing entries does not disturb the loop.
void LocalExamDraftStore::removeSent() const
{
    for (const QString& id : storedSubmissionIds()) {
        const Stored stored = _readStored(keyFor(id));
        if (stored.state == Stored::State::Unreadable
            || (stored.state == Stored::State::Readable && !stored.draft.holdsUnsentWork()))
            _preferences.remove(keyFor(id));
    }
}

// Age alone decides, whether or not the draft holds unsent work. An entry the store fails to read
// is logged, kept and not counted.
int LocalExamDraftStore::removeUntouchedSince(qint64 cutoff) const
{
    int removed = 0;
    for (const QString& id : storedSubmissionIds()) {
        Stored stored;
        try {
            stored = _readStored(keyFor(id));
        } catch (const PreferencesError& error) {
            writeConsoleLine(lcExam,
                QStringLiteral("Local draft %1 could not be read for the clean-up: %2")
                    .arg(id, QString::fromUtf8(error.what())));
            continue;
        }
        // An unreadable entry has no usable time and goes at once. The bound is strict: with a
        // cutoff of 100, a draft modified at 99 goes and one at 100 stays.
        const bool untouched = stored.state == Stored::State::Unreadable
            || (stored.state == Stored::State::Readable && stored.draft.lastModifiedAt < cutoff);
        if (untouched) {
            _preferences.remove(keyFor(id));
            ++removed;
        }
    }
    return removed;
}

void LocalExamDraftStore::clear(const QString& submissionId) const
{
    if (isBlank(submissionId))
        return;
    _preferences.remove(keyFor(submissionId));
}

void LocalExamDraftStore::markSynced(const QString& submissionId, const Json& answers, const DraftIntegrity& integrity,
    const std::optional<PendingSubmission>& pending) const
{
    if (isBlank(submissionId))
        return;
    // One clock reading serves both times, so the draft never looks modified after its own sync.
    const qint64 now = _now();
    save(submissionId, answers, false, now, now, integrity, pending);
}

// The order of the tests is the rule: the first that applies decides. With the server synced at
// 100, a draft from 90 loses even with 5 answers against 3; a draft from 120 with 5 against 3
// wins.
bool shouldRestoreLocalDraft(const LocalExamDraft& draft, int draftAnsweredCount, int serverAnsweredCount,
    const Json& serverAnswers, std::optional<qint64> serverLastSyncedAt)
{
    if (!hasAnswers(draft.answers))
        return false;
    // Identical answers leave nothing to restore, whatever the times and counts say.
    if (serverAnswers.is_object() && sameAnswers(serverAnswers, draft.answers))
        return false;
    if (!hasAnswers(serverAnswers))
        return true;
    // Before the counts: answering fewer questions later is still the student's later word.
    if (serverLastSyncedAt && draft.lastModifiedAt < *serverLastSyncedAt)
        return false;
    if (draftAnsweredCount > serverAnsweredCount)
        return true;
    // Reached when the draft has no more answers than the server. A dirty draft modified at 120
    // and last synced at 110 wins, as does one never synced; equal times do not.
    if (draft.dirty)
        return !draft.lastSyncedAt || draft.lastModifiedAt > *draft.lastSyncedAt;
    return false;
}

} // namespace korvane
