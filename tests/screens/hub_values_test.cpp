/*
 * Checks how student and exam records turn into display texts, a choice of next exam and counts.
 * JSON literals pass through the same readers as server data, and the resulting records go to the
 * value functions, whose results are compared with fixed French texts. Qt Test runs the private
 * slots, calling studentValues once for each row that studentValues_data adds. The tests share no
 * state: each builds its own records, and only the exam order depends on today's date.
 */
#include "screens/hub/hub_values.h"
#include "support/bracketing_translator.h"

#include <QtTest>

using namespace korvane;
using namespace korvane::hub;

namespace {

// The record as the server sends it, read as the API reads it.
std::optional<UserProfile> userOf(const QByteArray& json)
{
    // Empty bytes stand for "no student" and must be caught before the parser, since empty text is
    // not valid JSON.
    return json.isEmpty() ? std::nullopt : std::optional(readUserProfile(Json::parse(json.toStdString())));
}

std::vector<ExamSummary> examsOf(const char* json)
{
    return readExamSummaries(Json::parse(json));
}

ExamSummary examOf(const char* json)
{
    return readExamSummary(Json::parse(json));
}

QString isoIn(int days, int hour)
{
    // Local time with no offset in the text, counted from today so the fixtures do not age:
    // isoIn(1, 9) is tomorrow at 09:00.
    return QDateTime(QDate::currentDate().addDays(days), QTime(hour, 0)).toString(Qt::ISODate);
}

} // namespace

class HubValuesTest : public QObject {
    Q_OBJECT

private slots:
    void studentValues_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("campus");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("classCode");
        // The badge equals the code when there is a class, and the fallback name, not "--", when
        // there is none.
        QTest::addColumn<QString>("badge");

        QTest::newRow("no user") << QByteArray() << "Etudiant"
                                 << "Non renseigne"
                                 << ""
                                 << "Votre classe"
                                 << "--"
                                 << "Votre classe";
        // Outer spaces are trimmed from the shown texts; the code also drops inner spaces and is
        // upper-cased: " tc 2 a " shows as "tc 2 a" and gives "TC2A".
        QTest::newRow("full record") << QByteArray(
            R"({"name":" Salma ","email":"s@x","campus":"Casa","className":" tc 2 a "})")
                                     << "Salma"
                                     << "s@x"
                                     << "Casa"
                                     << "tc 2 a"
                                     << "TC2A"
                                     << "TC2A";
        // The word "null" counts as missing for the e-mail and campus, so the next key is tried
        // (mail, school). A class name gets no such treatment and stays "null".
        QTest::newRow("null texts skipped for e-mail and campus")
            << QByteArray(R"({"email":"null","mail":"m@x","campus":"null","school":"Lycee","className":"null"})")
            << "Etudiant"
            << "m@x"
            << "Lycee"
            << "null"
            << "NULL"
            << "NULL";
        // Padding does not save the word: " null " is skipped like "null" and like a real JSON
        // null, which leaves only the fallback.
        QTest::newRow("only null texts") << QByteArray(R"({"email":"null","mail":" null ","student_email":null})")
                                         << "Etudiant"
                                         << "Non renseigne"
                                         << ""
                                         << "Votre classe"
                                         << "--"
                                         << "Votre classe";
        QTest::newRow("class from studentClass") << QByteArray(R"({"studentClass":{"name":"GI 3"}})") << "Etudiant"
                                                 << "Non renseigne"
                                                 << ""
                                                 << "GI 3"
                                                 << "GI3"
                                                 << "GI3";
        QTest::newRow("studentClass as text is ignored") << QByteArray(R"({"studentClass":"GI 3"})") << "Etudiant"
                                                         << "Non renseigne"
                                                         << ""
                                                         << "Votre classe"
                                                         << "--"
                                                         << "Votre classe";
        QTest::newRow("numbers use their text") << QByteArray(R"({"name":42,"classe":2})") << "42"
                                                << "Non renseigne"
                                                << ""
                                                << "2"
                                                << "2"
                                                << "2";
        // A name of spaces only counts as missing. The tab and double space inside the class name
        // survive in the name but not in the code.
        QTest::newRow("blank name") << QByteArray(R"({"name":"   ","class_name":"bac\tpro  1"})") << "Etudiant"
                                    << "Non renseigne"
                                    << ""
                                    << "bac\tpro  1"
                                    << "BACPRO1"
                                    << "BACPRO1";
    }

    void studentValues()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, campus);
        QFETCH(QString, className);
        QFETCH(QString, classCode);
        QFETCH(QString, badge);

        const auto record = userOf(user);
        QCOMPARE(displayName(record), name);
        QCOMPARE(displayEmail(record), email);
        // The column holds plain text, so a missing campus is compared as an empty string.
        QCOMPARE(displayCampus(record).value_or(QString()), campus);
        QCOMPARE(displayClassName(record), className);
        QCOMPARE(displayClassCode(record), classCode);
        QCOMPARE(classLabel(record), badge);
    }

    // Under a translation the fallbacks are translated, and a student without a class still has
    // no code: the fallback name is recognised in the language it is shown in.
    void fallbacksUnderATranslation()
    {
        const test::BracketingTranslator translator("HubValues");
        QCOMPARE(displayName(std::nullopt), QStringLiteral("[Etudiant]"));
        QCOMPARE(displayEmail(std::nullopt), QStringLiteral("[Non renseigne]"));
        QCOMPARE(displayClassName(std::nullopt), QStringLiteral("[Votre classe]"));
        // The code is not translated. Were the translated fallback taken for a real class,
        // stripping and upper-casing would give "[VOTRECLASSE]".
        QCOMPARE(displayClassCode(std::nullopt), QStringLiteral("--"));
        QCOMPARE(classLabel(std::nullopt), QStringLiteral("[Votre classe]"));
        QCOMPARE(displayClassCode(userOf(R"({"className":"TC 2 A"})")), QStringLiteral("TC2A"));
        QCOMPARE(evaluationsSubtitle({}), QStringLiteral("[Salle securisee et acces direct a vos sessions.]"));
        // A "%1" inside a title must come through untouched when the title is put into the
        // translated sentence.
        QCOMPARE(evaluationsSubtitle(examsOf(R"([{"status":"new","title":"Reseaux %1"}])")),
            QStringLiteral("[Acces direct a Reseaux %1.]"));
    }

    void nextExamOrder()
    {
        const auto exam = [](int id, const char* status, const char* title, const QString& start = {}) {
            Json record { { "id", id }, { "status", status }, { "title", title } };
            // Without a start the key is left out altogether, which is how "Sans date" gets no
            // date.
            if (!start.isEmpty())
                record["scheduledStartTime"] = start.toStdString();
            return readExamSummary(record);
        };
        std::vector<ExamSummary> exams { exam(1, "completed", "Fini"), exam(2, "new", "Demain", isoIn(1, 9)),
            exam(3, "new", "Sans date"), exam(4, "restricted", "Verrouille"), exam(5, "new", "Ce matin", isoIn(0, 9)),
            exam(6, "ongoing", "En cours") };
        // The ongoing exam wins although it is last in the list and has no date.
        QCOMPARE(examTitle(*nextExam(exams)), QStringLiteral("En cours"));
        exams.pop_back();
        // Among new exams the earliest start comes first, and a dated one beats an undated one.
        // Today's 09:00 may already have passed when this runs; the exam is still chosen.
        QCOMPARE(examTitle(*nextExam(exams)), QStringLiteral("Ce matin"));
        QCOMPARE(evaluationsSubtitle(exams), QStringLiteral("Acces direct a Ce matin."));
        // Erase from the back: "Ce matin" is at index 4 and "Demain" at 1. Erasing index 1 first
        // would leave four elements, and begin() + 4 would then be end(), which must not be
        // erased.
        exams.erase(exams.begin() + 4);
        exams.erase(exams.begin() + 1);
        QCOMPARE(examTitle(*nextExam(exams)), QStringLiteral("Sans date")); // new before restricted

        const ExamCounts counts
            = countExams(examsOf(R"([{"status":"ongoing"},{"status":"completed"},{},{"status":null}])"));
        // Pending means everything not completed, so it includes the ongoing exam as well as the
        // records with a missing or null status: 1 + 2 = 3, and 3 + 1 completed = 4.
        QCOMPARE(counts.total, 4);
        QCOMPARE(counts.active, 1);
        QCOMPARE(counts.pending, 3);
        QCOMPARE(counts.completed, 1);
    }

    void noPendingExam()
    {
        QCOMPARE(evaluationsSubtitle({}), QStringLiteral("Salle securisee et acces direct a vos sessions."));
        // A list holding only completed exams reads like an empty one.
        QCOMPARE(evaluationsSubtitle(examsOf(R"([{"status":"completed","title":"x"}])")),
            QStringLiteral("Salle securisee et acces direct a vos sessions."));
        QCOMPARE(examTitle(examOf(R"({"title":"  "})")), QStringLiteral("Evaluation"));
        // Text that is not a date yields no start rather than an invalid one, so callers need only
        // test the optional.
        QVERIFY(!examStart(examOf(R"({"scheduledStartTime":"demain"})")).has_value());
        QVERIFY(!examStart(examOf(R"({"scheduledStartTime":""})")).has_value());
        QVERIFY(examStart(examOf(R"({"scheduledStartTime":"2026-12-15T08:00:00Z"})")).has_value());
    }
};

QTEST_GUILESS_MAIN(HubValuesTest)
#include "hub_values_test.moc"
