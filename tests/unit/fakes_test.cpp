/*
 * Checks that a coroutine waiting on a fake dialog or a pushed screen resumes with its own answer,
 * at the moment the test gives it. The helper coroutines run until they suspend in show() or
 * push(), then write the result and set a flag through references, so the referenced locals must
 * outlive the wait. No event loop runs between an answer and its check, which means the fakes have
 * to resume their waiters synchronously.
 */
#include "shell/fakes/fake_dialog_presenter.h"
#include "shell/fakes/fake_navigator.h"
#include "support/wait_for.h"

#include <QtTest>

using namespace korvane;

namespace {

// Opens a dialog and keeps what it answered.
QCoro::Task<> ask(FakeDialogPresenter& dialogs, QString title, DialogAnswer& answer, bool& done)
{
    answer = co_await dialogs.show(DialogRequest { title, {}, {}, {}, {}, false });
    // Set after the answer is stored, so a true flag means the answer can be read.
    done = true;
}

QCoro::Task<> open(FakeNavigator& navigator, Route route, QVariant& result, bool& done)
{
    result = co_await navigator.push(std::move(route));
    done = true;
}

} // namespace

// The fakes that later tests lean on: each answer must reach the right waiter.
class FakesTest : public QObject {
    Q_OBJECT

private slots:
    void dialogAnswersReachTheirOwnDialog()
    {
        FakeDialogPresenter dialogs;
        DialogAnswer warning;
        DialogAnswer terminated;
        bool warningDone = false;
        bool terminatedDone = false;
        auto first = ask(dialogs, QStringLiteral("Attention"), warning, warningDone);
        auto second = ask(dialogs, QStringLiteral("Examen termine"), terminated, terminatedDone);
        QCOMPARE(dialogs.openCount(), 2);
        QCOMPARE(dialogs.newestOpen().title, QStringLiteral("Examen termine"));

        // An answer goes to the newest open dialog: with two open, "quit" ends the second and the
        // first keeps waiting.
        dialogs.answer(QStringLiteral("quit"));
        QVERIFY(terminatedDone && !warningDone);
        QCOMPARE(terminated, DialogAnswer { QStringLiteral("quit") });

        dialogs.answer(std::nullopt);
        QVERIFY(warningDone);
        QCOMPARE(warning, DialogAnswer::dismissal());
        QCOMPARE(dialogs.openCount(), 0);
    }

    void openDialogsAreDismissedWhenThePresenterGoes()
    {
        DialogAnswer answer { QStringLiteral("unset") };
        bool done = false;
        // Declared outside the block so that the task outlives the presenter, whose destruction
        // has to resume it.
        std::optional<QCoro::Task<>> waiting;
        {
            FakeDialogPresenter dialogs;
            waiting.emplace(ask(dialogs, QStringLiteral("Soumis"), answer, done));
            QVERIFY(!done);
        }
        QVERIFY(done);
        QCOMPARE(answer, DialogAnswer::dismissal());
    }

    void pushCompletesWhenItsScreenIsPopped()
    {
        FakeNavigator navigator;
        navigator.replace(HubRoute {}, Transition::Fade);
        QVariant evaluationsResult;
        QVariant resultsResult;
        bool evaluationsDone = false;
        bool resultsDone = false;
        auto evaluations = open(navigator, HomeRoute {}, evaluationsResult, evaluationsDone);
        auto results = open(navigator, ResultsRoute(QStringLiteral("s1")), resultsResult, resultsDone);

        // Ends only the push of the top screen, handing it the popped value.
        navigator.pop(QStringLiteral("back"));
        QVERIFY(resultsDone && !evaluationsDone);
        QCOMPARE(resultsResult, QVariant(QStringLiteral("back")));

        // Removes Home and so completes its push; the hub, placed by replace(), stays as the root.
        navigator.popToRoot();
        QVERIFY(evaluationsDone);
        QCOMPARE(navigator.stack, QStringList { QStringLiteral("StudentHub") });
        QCOMPARE(navigator.history,
            (QStringList { QStringLiteral("replace StudentHub"), QStringLiteral("push Home"),
                QStringLiteral("push ExamResults"), QStringLiteral("pop"), QStringLiteral("popToRoot") }));
        QCOMPARE(navigator.transitions.constFirst(), Transition::Fade);
    }
};

QTEST_GUILESS_MAIN(FakesTest)
#include "fakes_test.moc"
