/*
 * Checks how JSON records of users and exams are read into plain structures, and how a server's
 * text is shortened for quoting. The record tests flatten the structure they get into a list of
 * texts in a fixed column order, so that one comparison covers a whole record and shows which
 * field differs. Optional fields pass through a helper that keeps an absent value apart from an
 * empty one. Rows hold the record as raw JSON, parsed inside the test slot.
 */
#include "services/api/exam_summary.h"
#include "services/api/response_body.h"
#include "services/api/user_profile.h"

#include <QtTest>

using namespace korvane;

namespace {

// Quotes surround a present value, so an empty text shows as a pair of quotes and cannot be
// mistaken for an absent one, shown as a dash.
QString shown(const std::optional<QString>& value)
{
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("-");
}

} // namespace

// How the server's records read, field by field. What the screens make of an absent field is
// their own tables' business.
class ApiReadersTest : public QObject {
    Q_OBJECT

private slots:
    void userProfile_data()
    {
        QTest::addColumn<QByteArray>("record");
        // id | name | email | displayName | contactEmail | campus | className
        QTest::addColumn<QStringList>("fields");
        const auto row = [](const char* name, const char* record, QStringList fields) {
            QTest::newRow(name) << QByteArray(record) << fields;
        };
        // The blanks around the name survive in name, which keeps the text as sent, and are
        // trimmed in displayName.
        row("texts as sent", R"({"id":"u1","name":" Salma ","email":"s@x","campus":"Casa","className":"TC 2"})",
            { "u1", "\" Salma \"", "\"s@x\"", "\"Salma\"", "\"s@x\"", "\"Casa\"", "\"TC 2\"" });
        // The number 42 leaves name absent but gives displayName its digits, and email and
        // contactEmail part in the same way. The class is found under classe.
        row("numbers: shown, not sent", R"({"id":7,"name":42,"email":5,"classe":2})",
            { "7", "-", "-", "\"42\"", "\"5\"", "-", "\"2\"" });
        row("null and missing", R"({"id":null,"name":null,"email":null})", { "", "-", "-", "-", "-", "-", "-" });
        // Blank texts stay in name and email, yet count as absent for the fields meant for
        // display, the tab in campus included.
        row("blank display texts", R"({"name":"  ","email":" ","campus":"\t"})",
            { "", "\"  \"", "\" \"", "-", "-", "-", "-" });
        // For contactEmail and campus the word null is passed over and the next key is tried: mail
        // gives the first, school the second. The fields email and className keep the word.
        row("the text null is no e-mail or campus",
            R"({"email":"null","mail":"m@x","campus":"null","school":"Lycee","className":"null"})",
            { "", "-", "\"null\"", "-", "\"m@x\"", "\"Lycee\"", "\"null\"" });
        // The key student_email feeds contactEmail only; email stays absent.
        row("later keys", R"({"student_email":"e@x","center":"Rabat","class_name":"GI"})",
            { "", "-", "-", "-", "\"e@x\"", "\"Rabat\"", "\"GI\"" });
        row("class from studentClass", R"({"studentClass":{"name":" GI 3 "}})",
            { "", "-", "-", "-", "-", "-", "\"GI 3\"" });
        row("studentClass as text", R"({"studentClass":"GI 3"})", { "", "-", "-", "-", "-", "-", "-" });
        // A record that is no object reads like an empty one instead of failing.
        row("not an object", "[1,2]", { "", "-", "-", "-", "-", "-", "-" });
    }

    void userProfile()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, fields);
        const UserProfile user = readUserProfile(Json::parse(record.toStdString()));
        // The order here must follow the column comment of the data slot. The id is a plain text,
        // hence unquoted, and empty when missing.
        const QStringList read { user.id, shown(user.name), shown(user.email), shown(user.displayName),
            shown(user.contactEmail), shown(user.campus), shown(user.className) };
        QCOMPARE(read, fields);
    }

    void examSummary_data()
    {
        QTest::addColumn<QByteArray>("record");
        // id | title | status | duration | questions | start | end | submission
        QTest::addColumn<QStringList>("fields");
        const auto row = [](const char* name, const char* record, QStringList fields) {
            QTest::newRow(name) << QByteArray(record) << fields;
        };
        row("complete",
            R"({"id":"e1","title":"Algo","status":"completed","durationMinutes":90,"questionCount":12,)"
            R"("scheduledStartTime":"2026-12-15T08:00:00Z","scheduledEndTime":"2026-12-15T10:00:00Z","submissionId":"s1"})",
            { "\"e1\"", "\"Algo\"", "completed", "90", "\"12\"", "\"2026-12-15T08:00:00Z\"", "\"2026-12-15T10:00:00Z\"",
                "\"s1\"" });
        // A missing status reads as new, while the other missing fields stay absent.
        row("empty", "{}", { "-", "-", "new", "-", "-", "-", "-", "none" });
        row("nulls", R"({"id":null,"title":null,"status":null,"durationMinutes":null,"submissionId":null})",
            { "-", "-", "new", "-", "-", "-", "-", "none" });
        // Each field has its own tolerance: title, status and questionCount turn numbers into text
        // or take text, id refuses a number, and a duration sent as text is dropped. A numeric
        // submissionId still proves that a submission exists.
        row("other kinds",
            R"({"id":5,"title":12,"status":3,"durationMinutes":"90","questionCount":"7","submissionId":9})",
            { "-", "\"12\"", "3", "-", "\"7\"", "-", "-", "not text" });
        // 45.5 is dropped, not rounded, whereas the whole number -5 in the next row passes
        // unchanged.
        row("a fractional duration", R"({"durationMinutes":45.5})", { "-", "-", "new", "-", "-", "-", "-", "none" });
        row("a negative duration", R"({"durationMinutes":-5})", { "-", "-", "new", "-5", "-", "-", "-", "none" });
        // An empty status stays empty: only a missing or null one becomes new.
        row("blank texts stay", R"({"title":"  ","status":""})", { "-", "\"  \"", "", "-", "-", "-", "-", "none" });
    }

    void examSummary()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, fields);
        const ExamSummary exam = readExamSummary(Json::parse(record.toStdString()));
        // hasSubmission is asked first, because an absent submissionId alone cannot tell no
        // submission from one whose id is not text.
        const QString submission = !exam.hasSubmission ? QStringLiteral("none")
            : exam.submissionId                        ? shown(exam.submissionId)
                                                       : QStringLiteral("not text");
        const QStringList read { shown(exam.id), shown(exam.title), exam.status,
            exam.durationMinutes ? QString::number(*exam.durationMinutes) : QStringLiteral("-"),
            shown(exam.questionCount), shown(exam.scheduledStart), shown(exam.scheduledEnd), submission };
        QCOMPARE(read, fields);
    }

    void examListKeepsObjectsInOrder()
    {
        // Six elements, two of them objects: the others are skipped without an empty entry in
        // their place.
        const auto exams = readExamSummaries(Json::parse(R"([{"id":"a"},5,"x",null,[],{"id":"b"}])"));
        QCOMPARE(exams.size(), std::size_t(2));
        QCOMPARE(exams.at(0).id, QStringLiteral("a"));
        QCOMPARE(exams.at(1).id, QStringLiteral("b"));
        // A single object is not taken for a list of one.
        QVERIFY(readExamSummaries(Json::parse(R"({"id":"a"})")).empty());
    }

    // What the client quotes of a server's text, in a failure or a console line.
    void serverTextIsQuotedCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");

        const QString thumb = QStringLiteral("👍"); // one character, two UTF-16 units
        const QString ellipsis = QStringLiteral("…");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << QStringLiteral("Identifiants invalides") << QStringLiteral("Identifiants invalides");
        QTest::newRow("200 characters exactly") << QString(200, u'x') << QString(200, u'x');
        QTest::newRow("201 characters") << QString(201, u'x') << QString(200, u'x') + ellipsis;
        // The tag takes 6 of the 200 characters, which leaves room for 194 of the letters; the
        // ellipsis comes on top of the 200.
        QTest::newRow("an error page of a megabyte") << QStringLiteral("<html>") + QString(1 << 20, u'y')
                                                     << QStringLiteral("<html>") + QString(194, u'y') + ellipsis;
        // 200 characters of two units each make 400 UTF-16 units, so counting units would cut this
        // text.
        QTest::newRow("200 characters in pairs stay whole") << thumb.repeated(200) << thumb.repeated(200);
        // 199 letters and one pair make 200 characters in 201 units. The second pair is dropped
        // whole.
        QTest::newRow("a pair is never cut in half")
            << QString(199, u'x') + thumb.repeated(2) << QString(199, u'x') + thumb + ellipsis;
        // The unpaired surrogate is the 200th character; the two letters after it are cut.
        QTest::newRow("a lone surrogate counts as one") << QString(199, u'x') + QChar(0xD800) + QStringLiteral("zz")
                                                        << QString(199, u'x') + QChar(0xD800) + ellipsis;
    }

    void serverTextIsQuotedCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(quotedServerText(text), quoted);
    }
};

QTEST_GUILESS_MAIN(ApiReadersTest)
#include "api_readers_test.moc"
