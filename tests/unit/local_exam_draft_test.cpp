/*
 * Checks how exam drafts are written to JSON, kept in a preferences store, cleaned up, and weighed
 * against the server's answers. Tests that need real persistence use a SQLite file made anew
 * before each run, with a clock the test sets by hand; a fake and a throwing store stand in where
 * failures are wanted. Drafts are compared as JSON text where key order or omitted fields matter.
 * The last two tables call the restore rule directly, without a store, first on the draft's own
 * times and then with the server's last sync added.
 */
#include "platform/fakes/fake_preferences.h"
#include "platform/sqlite_preferences.h"
#include "services/exam/local_exam_draft.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<qint64>)

using korvane::DraftIntegrity;
using korvane::Json;
using korvane::LocalExamDraft;
using korvane::LocalExamDraftStore;
using korvane::PreferencesError;
using korvane::SqlitePreferences;

namespace {

constexpr qint64 base = 1765789445000000; // 2025-12-15T09:04:05Z

// Comparing the text rather than the Json value also checks key order, which fields are left out
// and how times are spelled.
QString dumped(const Json& json)
{
    return QString::fromStdString(json.dump());
}

// A store whose reads fail, as a damaged database would.
class UnreadablePreferences final : public korvane::Preferences {
public:
    [[nodiscard]] std::optional<QString> getString(const QString&) const override
    {
        throw PreferencesError("Preferences read failed: disk I/O error");
    }
    [[nodiscard]] std::optional<bool> getBool(const QString&) const override
    {
        throw PreferencesError("Preferences read failed: disk I/O error");
    }
    // Writes are swallowed, so a failure seen through this store comes from a read.
    void setString(const QString&, const QString&) override { }
    void setBool(const QString&, bool) override { }
    // Records the key instead of deleting, so a test can assert that a failed read led to no
    // removal.
    void remove(const QString& key) override { removed.append(key); }
    // The listing still answers: the failing read is the draft's own.
    [[nodiscard]] QStringList keys(const QString&) const override { return { QStringLiteral("exam_draft_v1_abc") }; }

    QStringList removed;
};

// The expectations do not depend on the order in which a store lists its keys. Duplicates are
// kept, so an id listed twice still fails the comparison.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class LocalExamDraftTest : public QObject {
    Q_OBJECT

private:
    // Has to stay declared before the preferences: members are destroyed in reverse order, so the
    // database is closed before its directory is deleted.
    QTemporaryDir _dir;
    std::unique_ptr<SqlitePreferences> _preferences;
    // The time, in microseconds, that stores made by store() take for now; a test moves it to tell
    // one write from the next.
    qint64 _now = base;

    [[nodiscard]] QString storePath() const { return _dir.filePath(QStringLiteral("preferences.sqlite")); }

    // A new store per call, so a save and a later load meet through the preferences and not
    // through the store object. The clock reads _now when it is called, not when the store is
    // made, so a change of _now also reaches a store already held.
    [[nodiscard]] LocalExamDraftStore store() const
    {
        return LocalExamDraftStore(*_preferences, [this] { return _now; });
    }

    void reopen()
    {
        // Closing comes first: assigning the new object directly would open the file a second time
        // while the old connection was still there.
        _preferences.reset();
        _preferences = std::make_unique<SqlitePreferences>(storePath());
    }

private slots:
    // QTest runs this before each test function and before each row of a data-driven one, so no
    // row sees another's drafts.
    void init()
    {
        // The file is closed before it is deleted: Windows generally refuses to delete an open
        // file, and elsewhere the old connection would go on with the deleted one.
        _preferences.reset();
        QFile::remove(storePath());
        // SQLite's write-ahead log and its shared-memory index belong to the database file and
        // have to go with it. Removing a file that is not there just returns false, as on the
        // first run.
        QFile::remove(storePath() + QStringLiteral("-wal"));
        QFile::remove(storePath() + QStringLiteral("-shm"));
        _preferences = std::make_unique<SqlitePreferences>(storePath());
        _now = base;
    }

    void cleanup() { _preferences.reset(); }

    // One draft is changed step by step and checked after each change, so the order of the blocks
    // matters: the later ones count on the times and answers set before.
    void jsonForm()
    {
        LocalExamDraft draft;
        draft.submissionId = QStringLiteral("abc");
        // The keys stand in the order 2, 1 so that the text below shows whether they were sorted
        // on the way.
        draft.answers = Json::parse(R"({"2":"B","1":{"chat":"cat"}})");
        draft.lastModifiedAt = base + 123456;
        draft.dirty = true;
        QCOMPARE(dumped(draft.toJson()),
            QStringLiteral(R"({"submissionId":"abc","answers":{"2":"B","1":{"chat":"cat"}},)"
                           R"("lastModifiedAt":"2025-12-15T09:04:05.123456Z","lastSyncedAt":null,"dirty":true})"));

        // A whole number of milliseconds, so this time is written with three digits, .123Z, beside
        // the six of lastModifiedAt.
        draft.lastSyncedAt = base + 123000;
        draft.dirty = false;
        QCOMPARE(dumped(draft.toJson()),
            QStringLiteral(R"({"submissionId":"abc","answers":{"2":"B","1":{"chat":"cat"}},)"
                           R"("lastModifiedAt":"2025-12-15T09:04:05.123456Z",)"
                           R"("lastSyncedAt":"2025-12-15T09:04:05.123Z","dirty":false})"));

        QCOMPARE(LocalExamDraft::fromJson(draft.toJson()), draft);

        // A warned attempt says so last; one without a violation keeps the form above.
        draft.integrity.violationCount = 1;
        QCOMPARE(dumped(draft.toJson()),
            QStringLiteral(R"({"submissionId":"abc","answers":{"2":"B","1":{"chat":"cat"}},)"
                           R"("lastModifiedAt":"2025-12-15T09:04:05.123456Z",)"
                           R"("lastSyncedAt":"2025-12-15T09:04:05.123Z","dirty":false,"violationCount":1})"));
        QCOMPARE(LocalExamDraft::fromJson(draft.toJson()), draft);

        // A decided termination comes after the count.
        draft.integrity = DraftIntegrity { 2, QStringLiteral("Fenêtre minimisée") };
        QVERIFY(dumped(draft.toJson())
                    .endsWith(QStringLiteral(
                        R"("violationCount":2,"ending":{"reason":"violation","details":"Fenêtre minimisée"}})")));
        QCOMPARE(LocalExamDraft::fromJson(draft.toJson()), draft);

        // A hand-in whose answer was lost comes last, and counts as work not known to be sent.
        draft.dirty = false;
        // Back to no violation, so the expected ending shows the marker right after dirty, with
        // neither a count nor a termination between.
        draft.integrity = {};
        draft.pendingSubmission = korvane::PendingSubmission { base + 5000, "ab12" };
        QVERIFY(dumped(draft.toJson())
                    .endsWith(QStringLiteral(
                        R"("dirty":false,"pendingSubmission":{"at":"2025-12-15T09:04:05.005Z","digest":"ab12"}})")));
        QCOMPARE(LocalExamDraft::fromJson(draft.toJson()), draft);
        QVERIFY(draft.holdsUnsentWork());
        // A damaged marker is no marker.
        Json damaged = draft.toJson();
        // The time is readable but the digest is gone, and that is enough to drop the marker as a
        // whole rather than keep half of it.
        damaged["pendingSubmission"] = Json { { "at", "2025-12-15T09:04:05.005Z" } };
        QVERIFY(!LocalExamDraft::fromJson(damaged).pendingSubmission);
    }

    // An ending the client does not know, or a damaged one, is no termination; a termination whose
    // details were lost still is one.
    void endingFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("violationCount");
        // A null QString expects no termination, an empty one expects a termination whose text is
        // missing; the test tells them apart with isNull().
        QTest::addColumn<QString>("details");
        QTest::newRow("none") << R"({"violationCount":1})" << 1 << QString();
        // No count is stored, yet 2 is expected: a recognised ending by itself raises the count to
        // two.
        QTest::newRow("violation") << R"({"ending":{"reason":"violation","details":"Sortie"}})" << 2
                                   << QStringLiteral("Sortie");
        QTest::newRow("details lost") << R"({"ending":{"reason":"violation","details":3}})" << 2 << QString("");
        // quit is not a known reason, so neither a termination nor a count comes of it.
        QTest::newRow("another reason") << R"({"ending":{"reason":"quit"}})" << 0 << QString();
        QTest::newRow("not an object") << R"({"ending":"violation"})" << 0 << QString();
    }

    void endingFromJson()
    {
        QFETCH(QString, json);
        QFETCH(int, violationCount);
        QFETCH(QString, details);
        const DraftIntegrity integrity = LocalExamDraft::fromJson(Json::parse(json.toStdString())).integrity;
        QCOMPARE(integrity.violationCount, violationCount);
        QCOMPARE(integrity.terminationDetails.has_value(), !details.isNull());
        if (integrity.terminationDetails)
            QCOMPARE(*integrity.terminationDetails, details);
    }

    // The count read back stays within 0 to 2: 7 becomes 2 and -3 becomes 0. A value that is not a
    // whole JSON number counts as 0, so 1.5 is not cut to 1 and "1" is not converted.
    void violationCountFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("violationCount");
        QTest::newRow("absent, as every older draft") << "{}" << 0;
        QTest::newRow("one") << R"({"violationCount":1})" << 1;
        QTest::newRow("more than two") << R"({"violationCount":7})" << 2;
        QTest::newRow("negative") << R"({"violationCount":-3})" << 0;
        QTest::newRow("as text") << R"({"violationCount":"1"})" << 0;
        QTest::newRow("fraction") << R"({"violationCount":1.5})" << 0;
    }

    void violationCountFromJson()
    {
        QFETCH(QString, json);
        QFETCH(int, violationCount);
        QCOMPARE(LocalExamDraft::fromJson(Json::parse(json.toStdString())).integrity.violationCount, violationCount);
    }

    // Bad fields are replaced one at a time, without refusing the draft. The fallbacks are an
    // empty id, an empty object of answers, 0 for the modification time, no sync time, and not
    // dirty.
    void fromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("submissionId");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<qint64>("lastModifiedAt");
        QTest::addColumn<std::optional<qint64>>("lastSyncedAt");
        QTest::addColumn<bool>("dirty");

        const std::optional<qint64> none;
        QTest::newRow("written by us") << R"({"submissionId":"abc","answers":{"7":"A"},)"
                                          R"("lastModifiedAt":"2025-12-15T09:04:05.000Z",)"
                                          R"("lastSyncedAt":"2025-12-15T09:04:04.000Z","dirty":true})"
                                       << "abc"
                                       << R"({"7":"A"})" << base << std::optional(base - 1000000) << true;
        QTest::newRow("empty object") << "{}"
                                      << ""
                                      << "{}" << qint64(0) << none << false;
        QTest::newRow("numeric id") << R"({"submissionId":42})"
                                    << "42"
                                    << "{}" << qint64(0) << none << false;
        // Null gives an empty id, not the text null that jsonText would make of it, so it cannot
        // pass for a real id.
        QTest::newRow("null id") << R"({"submissionId":null})"
                                 << ""
                                 << "{}" << qint64(0) << none << false;
        QTest::newRow("answers not an object") << R"({"answers":["A"]})"
                                               << ""
                                               << "{}" << qint64(0) << none << false;
        // 10:04:05 at +01:00 and 09:04:05Z are the same instant, so both times are expected at
        // base.
        QTest::newRow("times with an offset") << R"({"lastModifiedAt":"2025-12-15T10:04:05+01:00",)"
                                                 R"("lastSyncedAt":"2025-12-15T09:04:05Z"})"
                                              << ""
                                              << "{}" << base << std::optional(base) << false;
        // The two times fall back differently: the modification time to the epoch, the sync time
        // to none, as in a draft that has not been synced.
        QTest::newRow("unreadable times") << R"({"lastModifiedAt":"yesterday","lastSyncedAt":17})"
                                          << ""
                                          << "{}" << qint64(0) << none << false;
        // Only the JSON boolean true marks a draft dirty; this text and the number 1 below both
        // read as clean.
        QTest::newRow("dirty as text") << R"({"dirty":"true"})"
                                       << ""
                                       << "{}" << qint64(0) << none << false;
        QTest::newRow("dirty as number") << R"({"dirty":1})"
                                         << ""
                                         << "{}" << qint64(0) << none << false;
    }

    void fromJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, submissionId);
        QFETCH(QString, answers);
        QFETCH(qint64, lastModifiedAt);
        QFETCH(std::optional<qint64>, lastSyncedAt);
        QFETCH(bool, dirty);

        const LocalExamDraft draft = LocalExamDraft::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(draft.submissionId, submissionId);
        QCOMPARE(dumped(draft.answers), answers);
        QCOMPARE(draft.lastModifiedAt, lastModifiedAt);
        QCOMPARE(draft.lastSyncedAt, lastSyncedAt);
        QCOMPARE(draft.dirty, dirty);
    }

    void savedDraftSurvivesReopening()
    {
        const Json answers = Json::parse(R"({"12":"B","3":{"chat":"cat"}})");
        // Without explicit times the modification time comes from the clock, here base, and the
        // sync time is left null.
        store().save(QStringLiteral("abc"), answers, true);
        // Reads the raw entry, past the draft store, to fix the key prefix and the stored text:
        // drafts already on disk could not be found or read if either changed.
        QCOMPARE(_preferences->getString(QStringLiteral("exam_draft_v1_abc")),
            QStringLiteral(R"({"submissionId":"abc","answers":{"12":"B","3":{"chat":"cat"}},)"
                           R"("lastModifiedAt":"2025-12-15T09:04:05.000Z","lastSyncedAt":null,"dirty":true})"));

        reopen();
        const auto draft = store().load(QStringLiteral("abc"));
        QVERIFY(draft);
        QCOMPARE(draft->submissionId, QStringLiteral("abc"));
        QCOMPARE(dumped(draft->answers), dumped(answers));
        QCOMPARE(draft->lastModifiedAt, base);
        QCOMPARE(draft->lastSyncedAt, std::nullopt);
        QVERIFY(draft->dirty);
        QCOMPARE(store().load(QStringLiteral("other")), std::nullopt);
    }

    void markSyncedReplacesTheDraft()
    {
        // Both times are given explicitly, 09:04:00 and 09:03:56, and must win over the clock,
        // which stands at 09:04:05.
        store().save(QStringLiteral("abc"), Json::parse(R"({"1":"A"})"), true, base - 5000000, base - 9000000);
        auto draft = store().load(QStringLiteral("abc"));
        QVERIFY(draft);
        QCOMPARE(draft->lastModifiedAt, base - 5000000);
        QCOMPARE(draft->lastSyncedAt, std::optional(base - 9000000));

        // The odd 7 microseconds show that the time passes through the stored text without being
        // cut to milliseconds: 09:04:15.000007Z.
        _now = base + 10000007;
        // Replaces the answers, sets both times to the clock's and clears dirty. Equal times are
        // what the restore rule below reads as nothing written since the sync.
        store().markSynced(QStringLiteral("abc"), Json::parse(R"({"1":"A","2":"B"})"));
        draft = store().load(QStringLiteral("abc"));
        QVERIFY(draft);
        QCOMPARE(dumped(draft->answers), QStringLiteral(R"({"1":"A","2":"B"})"));
        QCOMPARE(draft->lastModifiedAt, _now);
        QCOMPARE(draft->lastSyncedAt, std::optional(_now));
        QVERIFY(!draft->dirty);
        // A sync can carry the integrity state too, so a warning is kept when the draft turns
        // clean.
        store().markSynced(QStringLiteral("abc"), Json::parse(R"({"1":"A"})"), DraftIntegrity { 1 });
        QCOMPARE(store().load(QStringLiteral("abc"))->integrity.violationCount, 1);

        store().clear(QStringLiteral("abc"));
        QCOMPARE(store().load(QStringLiteral("abc")), std::nullopt);
        QCOMPARE(_preferences->getString(QStringLiteral("exam_draft_v1_abc")), std::nullopt);
    }

    void idIsKeptAsGiven()
    {
        // Blanks around an id are part of the key, so saving " abc " creates nothing under "abc".
        store().save(QStringLiteral(" abc "), Json::object(), false);
        QVERIFY(_preferences->getString(QStringLiteral("exam_draft_v1_ abc ")));
        QCOMPARE(_preferences->getString(QStringLiteral("exam_draft_v1_abc")), std::nullopt);
        QVERIFY(store().load(QStringLiteral(" abc ")));
        QCOMPARE(store().load(QStringLiteral("abc")), std::nullopt);
    }

    void blankIdsTouchNothing_data()
    {
        QTest::addColumn<QString>("submissionId");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("tab and newline") << "\t\n";
    }

    void blankIdsTouchNothing()
    {
        QFETCH(QString, submissionId);
        // Any write would throw here, so getting through proves nothing was written or removed.
        LocalExamDraft stored;
        stored.submissionId = submissionId;
        stored.answers = Json::parse(R"({"1":"A"})");
        korvane::FakePreferences preferences;
        // A readable draft is put under the blank id past the draft store, so that an empty load
        // shows the id was refused, not that nothing was there.
        preferences.setString(
            LocalExamDraftStore::keyFor(submissionId), QString::fromStdString(stored.toJson().dump()));
        // Set after the entry above is written, as that write would fail too.
        preferences.failWrites = true;
        const LocalExamDraftStore blankStore(preferences, [] { return base; });

        // A blank id makes these three calls return quietly, unlike a write that fails under a
        // real id, which throws.
        blankStore.save(submissionId, Json::parse(R"({"1":"B"})"), true);
        blankStore.markSynced(submissionId, Json::parse(R"({"1":"B"})"));
        blankStore.clear(submissionId);
        QCOMPARE(blankStore.load(submissionId), std::nullopt);
        QVERIFY(preferences.contains(LocalExamDraftStore::keyFor(submissionId)));
    }

    // Two kinds of damage: text that is not JSON as a whole, and valid JSON that is not an object,
    // such as the list, the text and null.
    void damagedTextIsNoDraft_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << " \n ";
        QTest::newRow("not JSON") << "exam draft";
        QTest::newRow("cut short") << R"({"submissionId":"abc","answers":{)";
        QTest::newRow("list") << R"([{"submissionId":"abc"}])";
        QTest::newRow("text") << R"("abc")";
        // The parser would stop at a NUL byte and take what comes before it for the draft.
        QTest::newRow("NUL at the end") << QString::fromUtf8(QByteArrayLiteral("{\"submissionId\":\"abc\"}\0"));
        // What stands before the NUL is a complete draft, so the refusal has to come from looking
        // at the full length of the text.
        QTest::newRow("NUL then garbage")
            << QString::fromUtf8(QByteArrayLiteral("{\"submissionId\":\"abc\",\"answers\":{}}\0garbage"));
        // A first object that parses is not enough; what follows it makes the text damaged.
        QTest::newRow("second object") << R"({"submissionId":"abc"}{"submissionId":"abc"})";
        QTest::newRow("null") << "null";
    }

    void damagedTextIsNoDraft()
    {
        QFETCH(QString, stored);
        _preferences->setString(QStringLiteral("exam_draft_v1_abc"), stored);
        // The text comes back whole, bytes after a NUL included: it is the draft reader that refuses it.
        QCOMPARE(_preferences->getString(QStringLiteral("exam_draft_v1_abc")), std::optional<QString>(stored));
        QCOMPARE(store().load(QStringLiteral("abc")), std::nullopt);
    }

    void failedWritesReachTheCaller()
    {
        korvane::FakePreferences preferences;
        preferences.failWrites = true;
        const LocalExamDraftStore failing(preferences, [] { return base; });
        // save, markSynced and clear pass the store's exception on, where load turns it into no
        // draft: a caller told nothing would take the change for stored.
        QVERIFY_THROWS_EXCEPTION(PreferencesError, failing.save(QStringLiteral("abc"), Json::object(), true));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, failing.markSynced(QStringLiteral("abc"), Json::object()));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, failing.clear(QStringLiteral("abc")));

        // Text that is not UTF-8 cannot become JSON text: reported as a failed write, not a crash.
        preferences.failWrites = false;
        // The bytes ff and fe do not occur in UTF-8, so turning the answers into text fails. With
        // the fake accepting writes again, the error has to come from that step and still arrive
        // as a PreferencesError.
        QVERIFY_THROWS_EXCEPTION(
            PreferencesError, failing.save(QStringLiteral("abc"), Json { { "1", std::string("\xff\xfe") } }, true));
        QVERIFY(!preferences.contains(QStringLiteral("exam_draft_v1_abc")));
    }

    void unreadableStoreIsNoDraft()
    {
        UnreadablePreferences preferences;
        // The read throws, yet load answers with no draft instead of letting the exception
        // through.
        QCOMPARE(LocalExamDraftStore(preferences).load(QStringLiteral("abc")), std::nullopt);
        // A read that fails says nothing of the draft: the clean-up leaves it, the sign-out's
        // check cannot pass.
        QCOMPARE(LocalExamDraftStore(preferences).removeUntouchedSince(base), 0);
        // The 0 above is a count of removals; the empty list proves that none was even attempted.
        QVERIFY(preferences.removed.isEmpty());
        // Here the exception must get out: an empty list would say that nothing is unsent.
        QVERIFY_THROWS_EXCEPTION(PreferencesError, (void)LocalExamDraftStore(preferences).unsentSubmissionIds());
    }

    // The drafts of the profile: those holding answers the server has not accepted, or an ending
    // it has not heard of, are unsent and stay; the others go, damaged ones with them, and no
    // other key is touched.
    void unsentDraftsStayWhenTheOthersGo()
    {
        const LocalExamDraftStore drafts = store();
        const Json answers = Json::parse(R"({"1":"A"})");
        drafts.save(QStringLiteral("dirty"), answers, true);
        drafts.markSynced(QStringLiteral("synced"), answers);
        // Not dirty, so the ending by itself keeps this draft among the unsent; the single warning
        // in the next one does not.
        drafts.save(QStringLiteral("ending"), answers, false, base, base, DraftIntegrity { 2, QStringLiteral("blur") });
        drafts.save(QStringLiteral("warned"), answers, false, base, base, DraftIntegrity { 1, std::nullopt });
        // The percent sign and the underscore are wildcards in an SQL LIKE pattern; in an id they
        // have to come back as plain characters.
        drafts.save(QStringLiteral("50%_off"), answers, false);
        // Cannot be read back, so it is listed among the stored ids but not among the unsent ones,
        // and removeSent takes it away.
        _preferences->setString(QStringLiteral("exam_draft_v1_damaged"), QStringLiteral("{cut"));
        _preferences->setString(QStringLiteral("user_data"), QStringLiteral("{}"));
        // Shares the start of a draft key up to the version, so a listing by a shorter prefix
        // would wrongly take it in.
        _preferences->setString(QStringLiteral("exam_draft_v2_other"), QStringLiteral("{}"));

        QCOMPARE(sorted(drafts.storedSubmissionIds()),
            sorted({ "dirty", "synced", "ending", "warned", "50%_off", "damaged" }));
        QCOMPARE(sorted(drafts.unsentSubmissionIds()), sorted({ "dirty", "ending" }));

        drafts.removeSent();
        QCOMPARE(sorted(drafts.storedSubmissionIds()), sorted({ "dirty", "ending" }));
        QVERIFY(drafts.load(QStringLiteral("dirty")).has_value());
        QCOMPARE(_preferences->getString(QStringLiteral("user_data")), QStringLiteral("{}"));
        QCOMPARE(_preferences->getString(QStringLiteral("exam_draft_v2_other")), QStringLiteral("{}"));
    }

    // Drafts last written before the cut-off go, dirty or not, and so do those that cannot be
    // read back; one written at the cut-off or later stays.
    void untouchedDraftsGo()
    {
        const LocalExamDraftStore drafts = store();
        const Json answers = Json::parse(R"({"1":"A"})");
        // Thirty days in microseconds, 2592000000000, do not fit in a 32-bit int; the cast at the
        // front makes the whole product 64-bit.
        const qint64 cutoff = base - qint64(30) * 24 * 3600 * 1000000;
        drafts.save(QStringLiteral("old dirty"), answers, true, cutoff - 1);
        drafts.markSynced(QStringLiteral("recent"), answers); // now
        drafts.save(QStringLiteral("at the cut-off"), answers, false, cutoff);
        // A time of 0 is taken as the epoch, not as a request for the clock; otherwise this draft
        // would count as just written and stay.
        drafts.save(QStringLiteral("long ago"), answers, false, 0);
        _preferences->setString(QStringLiteral("exam_draft_v1_damaged"), QStringLiteral("[]"));
        _preferences->setString(QStringLiteral("_last_version"), QStringLiteral("1.1.1"));

        // Three go: the old dirty one, the one from the epoch and the damaged one. Keys outside
        // the draft prefix are not counted.
        QCOMPARE(drafts.removeUntouchedSince(cutoff), 3);
        QCOMPARE(sorted(drafts.storedSubmissionIds()), sorted({ "recent", "at the cut-off" }));
        QCOMPARE(_preferences->getString(QStringLiteral("_last_version")), QStringLiteral("1.1.1"));
        // A second run with the same cut-off finds nothing more to remove.
        QCOMPARE(drafts.removeUntouchedSince(cutoff), 0);
    }

    // An empty draft or equal answers restore nothing, whatever the other values. Otherwise the
    // draft wins when the server has no answers, when the draft has more of them, or when it is
    // dirty and was changed after its last sync or has none.
    void restoreRule_data()
    {
        QTest::addColumn<QString>("draftAnswers");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<qint64>("lastModifiedAt");
        QTest::addColumn<std::optional<qint64>>("lastSyncedAt");
        // The counts are arguments of their own beside the answers, so a new row has to keep them
        // in step with its JSON texts.
        QTest::addColumn<int>("draftCount");
        QTest::addColumn<int>("serverCount");
        QTest::addColumn<QString>("serverAnswers");
        QTest::addColumn<bool>("restore");

        const std::optional<qint64> never;
        const std::optional<qint64> synced(base);
        const QString abc = R"({"1":"A","2":"B","3":"C"})";
        // Differs from abc in the third answer alone, so the counts tie at 3 and the dirty flag
        // and the times decide.
        const QString abd = R"({"1":"A","2":"B","3":"D"})";

        QTest::newRow("draft without answers") << "{}" << true << base << never << 0 << 0 << "{}" << false;
        QTest::newRow("same answers") << abc << true << base << never << 3 << 3 << abc << false;
        QTest::newRow("same answers, other key order")
            << abc << true << base << never << 3 << 3 << R"({"3":"C","1":"A","2":"B"})" << false;
        // Key order is ignored inside an answer as well, not just between answers, although Json
        // itself keeps it.
        QTest::newRow("same pairs, other key order") << R"({"1":{"chat":"cat","chien":"dog"}})" << true << base << never
                                                     << 1 << 1 << R"({"1":{"chien":"dog","chat":"cat"}})" << false;
        QTest::newRow("list order is part of the answer")
            << R"({"1":["a","b"]})" << true << base << never << 1 << 1 << R"({"1":["b","a"]})" << true;
        // Types are compared along with values: 0 and "0" are different answers, so this dirty
        // draft comes back.
        QTest::newRow("number is not its text")
            << R"({"1":0})" << true << base << never << 1 << 1 << R"({"1":"0"})" << true;
        QTest::newRow("server has nothing") << abc << false << base << synced << 3 << 0 << "{}" << true;
        QTest::newRow("draft answers more")
            << R"({"1":"A","2":"B","3":"C","4":"D","5":"E"})" << false << base << synced << 5 << 3 << abd << true;
        QTest::newRow("clean draft, same count") << abc << false << base << never << 3 << 3 << abd << false;
        QTest::newRow("dirty, never synced") << abc << true << base << never << 3 << 3 << abd << true;
        // The comparison is strict: one microsecond after the sync restores, while the same
        // instant in the next row does not.
        QTest::newRow("dirty, written after its sync") << abc << true << base + 1 << synced << 3 << 3 << abd << true;
        QTest::newRow("dirty, written at its sync") << abc << true << base << synced << 3 << 3 << abd << false;
        QTest::newRow("dirty, written before its sync") << abc << true << base - 1 << synced << 3 << 3 << abd << false;
        // Fewer answers do not rule a draft out: it has 1 against 2, but is dirty and was not
        // synced, so it is restored.
        QTest::newRow("server answers more, draft dirty")
            << R"({"1":"A"})" << true << base << never << 1 << 2 << R"({"1":"B","2":"C"})" << true;
        QTest::newRow("server holds more keys")
            << R"({"1":"A"})" << false << base << never << 1 << 2 << R"({"1":"A","2":"B"})" << false;
    }

    void restoreRule()
    {
        QFETCH(QString, draftAnswers);
        QFETCH(bool, dirty);
        QFETCH(qint64, lastModifiedAt);
        QFETCH(std::optional<qint64>, lastSyncedAt);
        QFETCH(int, draftCount);
        QFETCH(int, serverCount);
        QFETCH(QString, serverAnswers);
        QFETCH(bool, restore);

        // Filled by position: id, answers, modification time, sync time, dirty. The fields after
        // dirty keep their defaults, and a new field placed before it would shift these values.
        const LocalExamDraft draft { QStringLiteral("abc"), Json::parse(draftAnswers.toStdString()), lastModifiedAt,
            lastSyncedAt, dirty };
        QCOMPARE(
            korvane::shouldRestoreLocalDraft(draft, draftCount, serverCount, Json::parse(serverAnswers.toStdString())),
            restore);
    }

    // The server's last accepted sync, on this machine's clock: a draft written before it loses
    // whatever it holds, once it differs from the server's answers and the server has some; a
    // draft written at it or later, and every draft without it, follow the rules above.
    void restoreRuleAgainstTheServersSync_data()
    {
        QTest::addColumn<QString>("draftAnswers");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<qint64>("lastModifiedAt");
        QTest::addColumn<std::optional<qint64>>("lastSyncedAt");
        QTest::addColumn<int>("draftCount");
        QTest::addColumn<int>("serverCount");
        QTest::addColumn<QString>("serverAnswers");
        QTest::addColumn<std::optional<qint64>>("serverLastSyncedAt");
        QTest::addColumn<bool>("restore");

        const std::optional<qint64> none;
        // The drafts in this table are written at base, so one microsecond on either side tests
        // the boundary itself.
        const std::optional<qint64> later(base + 1);
        const std::optional<qint64> same(base);
        const std::optional<qint64> earlier(base - 1);
        const QString five = R"({"1":"A","2":"B","3":"C","4":"D","5":"E"})";
        const QString abc = R"({"1":"A","2":"B","3":"C"})";
        const QString abd = R"({"1":"A","2":"B","3":"D"})";

        QTest::newRow("more answers, no server sync") << five << true << base << none << 5 << 3 << abd << none << true;
        // Five answers against three would restore by the count; the server's later sync takes
        // that away.
        QTest::newRow("more answers, server synced later")
            << five << true << base << none << 5 << 3 << abd << later << false;
        QTest::newRow("more answers, server synced at the draft")
            << five << true << base << none << 5 << 3 << abd << same << true;
        QTest::newRow("more answers, server synced earlier")
            << five << true << base << none << 5 << 3 << abd << earlier << true;
        QTest::newRow("dirty, never synced, no server sync")
            << abc << true << base << none << 3 << 3 << abd << none << true;
        QTest::newRow("dirty, never synced, server synced later")
            << abc << true << base << none << 3 << 3 << abd << later << false;
        QTest::newRow("dirty, never synced, server synced earlier")
            << abc << true << base << none << 3 << 3 << abd << earlier << true;
        // The draft was written 5 microseconds after its own sync, which would restore it; the
        // server's sync is later still and decides.
        QTest::newRow("dirty after its own sync, server synced later")
            << abc << true << base << std::optional<qint64>(base - 5) << 3 << 3 << abd << later << false;
        // An earlier server sync gives a draft no advantage: clean and tied at 3, it stays out as
        // it would without that time.
        QTest::newRow("clean, server synced earlier")
            << abc << false << base << none << 3 << 3 << abd << earlier << false;
        // A later server sync does not count here: with no answers on the server, restoring the
        // draft replaces nothing.
        QTest::newRow("server has nothing, server synced later")
            << abc << true << base << none << 3 << 0 << "{}" << later << true;
        QTest::newRow("same answers, server synced earlier")
            << abc << true << base << none << 3 << 3 << abc << earlier << false;
        QTest::newRow("draft without answers, server synced earlier")
            << "{}" << true << base << none << 0 << 3 << abd << earlier << false;
    }

    void restoreRuleAgainstTheServersSync()
    {
        QFETCH(QString, draftAnswers);
        QFETCH(bool, dirty);
        QFETCH(qint64, lastModifiedAt);
        QFETCH(std::optional<qint64>, lastSyncedAt);
        QFETCH(int, draftCount);
        QFETCH(int, serverCount);
        QFETCH(QString, serverAnswers);
        QFETCH(std::optional<qint64>, serverLastSyncedAt);
        QFETCH(bool, restore);

        const LocalExamDraft draft { QStringLiteral("abc"), Json::parse(draftAnswers.toStdString()), lastModifiedAt,
            lastSyncedAt, dirty };
        // The last argument is the one the first table leaves out; rows that pass none expect what
        // that table's rules give.
        QCOMPARE(korvane::shouldRestoreLocalDraft(
                     draft, draftCount, serverCount, Json::parse(serverAnswers.toStdString()), serverLastSyncedAt),
            restore);
    }
};

QTEST_APPLESS_MAIN(LocalExamDraftTest)
#include "local_exam_draft_test.moc"
