// Every pair of ways out of an exam attempt, through its gate: which one stands, which one is
// refused, and which one takes over when the first fails.
#include "screens/exam/attempt_gate.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QtTest>

using namespace korvane;

Q_DECLARE_METATYPE(AttemptPhase)

namespace {

// Plays the steps, one word each, and gives what each answered: "yes"/"no" for a request,
// the take-over for "fail".
QStringList play(AttemptGate& gate, const QStringList& steps)
{
    QStringList answers;
    for (const QString& step : steps) {
        if (step == QLatin1String("submit"))
            answers << (gate.beginSubmission() ? "yes" : "no");
        else if (step == QLatin1String("quit"))
            answers << (gate.beginQuit() ? "yes" : "no");
        else if (step == QLatin1String("terminate"))
            answers << (gate.beginTermination(QStringLiteral("Fenêtre minimisée")) ? "yes" : "no");
        else if (step == QLatin1String("timeup"))
            answers << (gate.timeRanOut() ? "yes" : "no");
        else if (step == QLatin1String("finish"))
            gate.finish(), answers << "done";
        else if (step == QLatin1String("fail")) {
            switch (gate.failed()) {
            case AttemptGate::TakeOver::Nothing:
                answers << "nothing";
                break;
            case AttemptGate::TakeOver::TimeUp:
                answers << "timeup";
                break;
            case AttemptGate::TakeOver::Termination:
                answers << "termination";
                break;
            }
        }
    }
    return answers;
}

} // namespace

class AttemptGateTest : public QObject {
    Q_OBJECT

private slots:
    void waysOut_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<AttemptPhase>("phase");
        using P = AttemptPhase;
        const auto row = [](const char* name, QStringList steps, QStringList answers, P phase) {
            QTest::newRow(name) << steps << answers << phase;
        };
        row("hand-in", { "submit", "finish" }, { "yes", "done" }, P::Finished);
        row("a second hand-in while one runs", { "submit", "submit" }, { "yes", "no" }, P::Submitting);
        row("quit while a hand-in runs", { "submit", "quit" }, { "yes", "no" }, P::Submitting);
        row("hand-in while a quit runs", { "quit", "submit" }, { "yes", "no" }, P::Quitting);
        row("a failed hand-in runs again", { "submit", "fail", "submit" }, { "yes", "nothing", "yes" }, P::Submitting);
        row("a failed quit runs again", { "quit", "fail" }, { "yes", "nothing" }, P::Running);
        // The time-up wins over a quit not yet begun.
        row("time-up, then quit", { "timeup", "quit" }, { "yes", "no" }, P::Running);
        row("time-up, then its hand-in", { "timeup", "submit" }, { "yes", "yes" }, P::Submitting);
        // A time-up during a quit or a hand-in waits for it to fail.
        row("time-up during a quit that fails", { "quit", "timeup", "fail" }, { "yes", "no", "timeup" }, P::Running);
        row("time-up during a quit that succeeds", { "quit", "timeup", "finish" }, { "yes", "no", "done" },
            P::Finished);
        row("time-up during a hand-in that fails", { "submit", "timeup", "fail" }, { "yes", "no", "timeup" },
            P::Running);
        row("a hand-in after time-up fails: time-up again", { "timeup", "submit", "fail" }, { "yes", "yes", "timeup" },
            P::Running);
        // A termination stands against everything.
        row("time-up during a termination", { "terminate", "timeup", "submit" }, { "yes", "no", "no" }, P::Terminating);
        row("quit during a termination", { "terminate", "quit" }, { "yes", "no" }, P::Terminating);
        row("a termination fails nothing back to running", { "terminate", "fail" }, { "yes", "nothing" },
            P::Terminating);
        // A termination decided during a hand-in takes over if the hand-in fails.
        row("termination during a hand-in that fails", { "submit", "terminate", "fail" },
            { "yes", "no", "termination" }, P::Terminating);
        row("termination during a hand-in that succeeds", { "submit", "terminate", "finish" }, { "yes", "no", "done" },
            P::Finished);
        row("termination during a quit", { "quit", "terminate", "fail" }, { "yes", "no", "nothing" }, P::Running);
        row("nothing leaves an ended attempt", { "submit", "finish", "submit", "quit", "terminate", "timeup" },
            { "yes", "done", "no", "no", "no", "no" }, P::Finished);
    }

    void waysOut()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answers);
        QFETCH(AttemptPhase, phase);
        AttemptGate gate;
        QCOMPARE(play(gate, steps), answers);
        QCOMPARE(gate.phase(), phase);
    }

    // Each move is reported once, with where it came from; a termination held during a hand-in
    // keeps the details of the violation that decided it.
    void movesAreReported()
    {
        AttemptGate gate;
        QSignalSpy moves(&gate, &AttemptGate::phaseChanged);
        gate.beginSubmission();
        gate.beginTermination(QStringLiteral("Fenêtre minimisée"));
        gate.beginTermination(QStringLiteral("Sortie du mode plein écran"));
        QCOMPARE(gate.failed(), AttemptGate::TakeOver::Termination);
        QCOMPARE(gate.heldTermination(), std::optional(QStringLiteral("Fenêtre minimisée")));
        gate.finish();
        gate.finish();
        QCOMPARE(moves.size(), 3);
        QCOMPARE(moves.at(0).at(1).value<AttemptPhase>(), AttemptPhase::Submitting);
        QCOMPARE(moves.at(1).at(0).value<AttemptPhase>(), AttemptPhase::Submitting);
        QCOMPARE(moves.at(1).at(1).value<AttemptPhase>(), AttemptPhase::Terminating);
        QCOMPARE(moves.at(2).at(1).value<AttemptPhase>(), AttemptPhase::Finished);
    }
};

KORVANE_TEST_MAIN(AttemptGateTest)
#include "attempt_gate_test.moc"
