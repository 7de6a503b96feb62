// The local draft as the store holds it: whatever text lies under a draft's key (a damaged file,
// an older version's record) loads as a draft or as nothing, never as a failure, and a loaded
// draft survives being written and read again unchanged, through its JSON form and through the
// store. A draft that answers exactly what the server holds is never restored over it.
//
// Input: the stored text of one draft.

#include "fuzz_support.h"
#include "platform/fakes/fake_preferences.h"
#include "services/exam/local_exam_draft.h"

using namespace korvane;

namespace {

const QString submissionId = QStringLiteral("fuzz-attempt");
constexpr qint64 fixedNow = 1'765'789'445'123'456; // the store's clock, so every run is the same

std::optional<LocalExamDraft> loadStored(const QString& text)
{
    FakePreferences preferences;
    preferences.setString(LocalExamDraftStore::keyFor(submissionId), text);
    const LocalExamDraftStore store(preferences, [] { return fixedNow; });
    try {
        return store.load(submissionId);
    } catch (const std::exception& error) {
        fuzz::unexpected("LocalExamDraftStore::load", error);
    }
}

// fromJson -> toJson -> fromJson gives the same draft, and its JSON form is a fixed point.
void checkJsonRoundTrip(const LocalExamDraft& draft)
{
    const Json written = draft.toJson();
    const LocalExamDraft reread = LocalExamDraft::fromJson(written);
    FUZZ_CHECK(reread == draft);
    FUZZ_CHECK(reread.toJson() == written);

    FUZZ_CHECK(written.is_object() && written.size() == 5);
    FUZZ_CHECK(written.begin().key() == "submissionId");
    FUZZ_CHECK(written.at("lastModifiedAt").get<std::string>().back() == 'Z');
}

// What the store writes for the draft reads back as the same draft.
void checkStoreRoundTrip(const LocalExamDraft& draft)
{
    FakePreferences preferences;
    const LocalExamDraftStore store(preferences, [] { return fixedNow; });
    try {
        store.save(submissionId, draft.answers, draft.dirty, draft.lastModifiedAt, draft.lastSyncedAt);
    } catch (const PreferencesError& error) {
        fuzz::unexpected("LocalExamDraftStore::save", error);
    }
    const std::optional<LocalExamDraft> loaded = store.load(submissionId);
    FUZZ_CHECK(loaded.has_value());
    LocalExamDraft expected = draft;
    expected.submissionId = submissionId;
    FUZZ_CHECK(*loaded == expected);

    store.markSynced(submissionId, draft.answers);
    const std::optional<LocalExamDraft> synced = store.load(submissionId);
    FUZZ_CHECK(synced && !synced->dirty && synced->lastSyncedAt == fixedNow && synced->lastModifiedAt == fixedNow);
    FUZZ_CHECK(synced->answers == draft.answers);

    store.clear(submissionId);
    FUZZ_CHECK(!store.load(submissionId));
}

void checkRestoreRule(const LocalExamDraft& draft)
{
    const int answered = int(draft.answers.size());
    FUZZ_CHECK(!shouldRestoreLocalDraft(draft, answered, answered, draft.answers));
    FUZZ_CHECK(!shouldRestoreLocalDraft(draft, answered + 1, 0, draft.answers));
    FUZZ_CHECK(shouldRestoreLocalDraft(draft, answered, 0, Json::object()) == !draft.answers.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<LocalExamDraft> draft = loadStored(fuzz::text(data, size));
    if (!draft)
        return 0;
    FUZZ_CHECK(draft->answers.is_object());
    checkJsonRoundTrip(*draft);
    checkStoreRoundTrip(*draft);
    checkRestoreRule(*draft);
    return 0;
}
