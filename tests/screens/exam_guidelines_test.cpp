// The exam room's rules: the typewriter, the countdown on the accept button, and the results.
#include "screens/guidelines/exam_guidelines_controller.h"
#include "services/app_settings_service.h"
#include "support/api_fixture.h"
#include "support/bracketing_translator.h"
#include "support/wait_for.h"

#include <QtTest>

using namespace korvane;

// Drives the controller by hand: the tests call its typewriter and countdown ticks themselves, so
// no real time has to pass and the counts are exact. The total length of the rules is pinned
// because the typing pace is worked out from it and from the countdown's duration. The student's
// choice comes out through the finished signal, which a spy records.
class ExamGuidelinesTest : public QObject {
    Q_OBJECT

private slots:
    // The total belongs to the untranslated texts: rewording a rule changes this 290, and with it
    // the tick counts and the pace expected in the tests below.
    void fixedTexts()
    {
        int characters = 0;
        for (const QString& line : ExamGuidelinesController::avoidRules() + ExamGuidelinesController::consequences())
            characters += int(line.size());
        QCOMPARE(characters, 290);
        // 10000 ms shared among 290 characters is 34.48 ms each, which gives a period of 34.
        QCOMPARE(ExamGuidelinesController(QStringLiteral("Reseaux"), Timings {}).typewriterPeriodMs(), 34);
        // With no characters there is nothing to divide by, so a fixed 35 ms comes back.
        QCOMPARE(ExamGuidelinesController::typewriterPeriod(0, std::chrono::milliseconds(10000)), 35);
        // The pace is held between 18 and 45 ms: 10 characters would get 1000 ms each and are held
        // at 45, while 1000 characters would get 10 ms and are held at 18.
        QCOMPARE(ExamGuidelinesController::typewriterPeriod(10, std::chrono::milliseconds(10000)), 45);
        QCOMPARE(ExamGuidelinesController::typewriterPeriod(1000, std::chrono::milliseconds(10000)), 18);
    }

    // Each line takes its length plus one tick; the cursor follows the typed part and leaves with
    // the last line.
    void typewriter()
    {
        ExamGuidelinesController state(QStringLiteral("Reseaux"), Timings {});
        QCOMPARE(state.avoidLines().constFirst(), QStringLiteral("|"));
        // A line that typing has not reached holds one space, not an empty string.
        QCOMPARE(state.avoidLines().at(1), QStringLiteral(" "));

        state.typewriterTick();
        QCOMPARE(state.avoidLines().constFirst(), QStringLiteral("N|"));
        const QString first = ExamGuidelinesController::avoidRules().constFirst();
        // Starts at 1 because the tick above has already typed the first character.
        for (qsizetype i = 1; i < first.size(); ++i)
            state.typewriterTick();
        QCOMPARE(state.avoidLines().constFirst(), first + QLatin1Char('|'));
        state.typewriterTick();
        QCOMPARE(state.avoidLines().constFirst(), first);
        QCOMPARE(state.avoidLines().at(1), QStringLiteral("|"));

        // Starting keeps what is already typed, so the count resumes from the first line's length
        // plus one. The loop below never returns to the event loop, so no timer can slip in a tick
        // of its own.
        state.start();
        int ticks = int(first.size()) + 1;
        while (state.isTyping()) {
            state.typewriterTick();
            ++ticks;
        }
        // 290 characters plus one closing tick for each of the seven lines.
        QCOMPARE(ticks, 297);
        QCOMPARE(state.consequenceLines(), ExamGuidelinesController::consequences());
        QCOMPARE(state.avoidLines(), ExamGuidelinesController::avoidRules());
    }

    // A dialog opened under a translation types the translated rules, at the pace of their length.
    void typesTheRulesInTheInstalledLanguage()
    {
        // Comes before the controller, so the translation is in place when the controller takes
        // its texts.
        const test::BracketingTranslator translator("korvane::ExamGuidelinesController");
        ExamGuidelinesController state(QStringLiteral("Reseaux"), Timings {});
        QCOMPARE(state.acceptLabel(), QStringLiteral("[J'accepte et je commence (%1s)]").arg(10));
        for (int tick = 0; tick < 400; ++tick) // past the end of the 311 it takes
            state.typewriterTick();
        QCOMPARE(
            state.avoidLines().constFirst(), QStringLiteral("[Ne quittez pas Korvane pendant toute l’évaluation.]"));
        QCOMPARE(state.consequenceLines().constLast(), QStringLiteral("[2e violation : arrêt immédiat de l’examen.]"));
        // Two brackets more on each of the seven lines.
        QCOMPARE(
            state.typewriterPeriodMs(), ExamGuidelinesController::typewriterPeriod(290 + 14, std::chrono::seconds(10)));
    }

    // Ten seconds before the accept button works; refusing works at once.
    void countdownAndResults()
    {
        ExamGuidelinesController state(QStringLiteral("Reseaux"), Timings {});
        QSignalSpy finished(&state, &ExamGuidelinesController::finished);
        QCOMPARE(state.acceptLabel(), QStringLiteral("J'accepte et je commence (10s)"));
        state.accept();
        QCOMPARE(finished.size(), 0);
        // Nine ticks take the label from 9 down to 1 with the button still disabled; the tenth,
        // after the loop, enables it and drops the number.
        for (int second = 9; second >= 1; --second) {
            state.countdownTick();
            QCOMPARE(state.acceptLabel(), QStringLiteral("J'accepte et je commence (%1s)").arg(second));
            QVERIFY(!state.acceptEnabled());
        }
        state.countdownTick();
        QVERIFY(state.acceptEnabled());
        QCOMPARE(state.acceptLabel(), QStringLiteral("J'accepte et je commence"));
        state.accept();
        // The first result stands: a refusal after the acceptance emits nothing more.
        state.refuse();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.constFirst().constFirst().toBool(), true);

        ExamGuidelinesController refused(QStringLiteral("Reseaux"), Timings {});
        QSignalSpy refusal(&refused, &ExamGuidelinesController::finished);
        refused.refuse();
        QCOMPARE(refusal.constFirst().constFirst().toBool(), false);
    }

    // Shown unless the setting says false.
    void setting()
    {
        test::ApiFixture client(QUrl(QStringLiteral("http://127.0.0.1:9")));
        AppSettingsService settings(*client.preferences);
        QCOMPARE(settings.getShowPreExamChecklist(), true);
        // Written straight to the preferences, which pins the stored key as well. The same service
        // object has to see the change, so it cannot keep its first reading.
        client.preferences->setBool(QStringLiteral("show_pre_exam_checklist_pref"), false);
        QCOMPARE(settings.getShowPreExamChecklist(), false);
    }
};

QTEST_GUILESS_MAIN(ExamGuidelinesTest)
#include "exam_guidelines_test.moc"
