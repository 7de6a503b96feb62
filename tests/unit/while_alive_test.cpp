/*
 * Checks that korvane::guarded hands a coroutine the value or failure of its wait only while the
 * owner object lives. A test starts an awaiting coroutine, which suspends on a Gate's signal; the
 * test may then destroy the owner, opens the gate, and reads what the coroutine recorded. The gate
 * and the record belong to the test and are reached through raw pointers, so they must outlive the
 * coroutine: the tests wait for a finished flag before letting them go.
 */
#include "utils/while_alive.h"

#include <QCoro/QCoroSignal>
#include <QtTest>

#include <memory>
#include <optional>
#include <stdexcept>

using korvane::Failure;
using korvane::Outcome;

// Opens when the test says so.
class Gate : public QObject {
    Q_OBJECT
public:
    void open(const QString& name)
    {
        // The name is set before the signal because the waiting coroutine may resume inside emit
        // and read it at once.
        setObjectName(name);
        emit opened();
    }
signals:
    void opened();
};

namespace {

// Completes when the gate opens: with the name's length, or a failure when asked to.
QCoro::Task<int> lengthOfNextName(Gate* gate, bool fail)
{
    // The signal is not remembered: an emit before this line is reached would be missed and the
    // coroutine would wait on.
    co_await qCoro(gate, &Gate::opened);
    const QString name = gate->objectName();
    if (fail)
        throw std::runtime_error("refused");
    co_return static_cast<int>(name.size());
}

QCoro::Task<> nextName(Gate* gate, bool fail)
{
    co_await lengthOfNextName(gate, fail);
}

// What the awaiting coroutine saw, read by the test once it finished.
struct Seen {
    bool finished = false;
    bool gone = false;
    std::optional<QString> failure;
    std::optional<int> value;
};

QCoro::Task<> awaitValue(QObject* owner, Gate* gate, bool fail, Seen* seen)
{
    const Outcome<int> length = co_await korvane::guarded(owner, lengthOfNextName(gate, fail));
    seen->gone = length.gone();
    // The value is read only once both other outcomes are ruled out.
    if (const Failure* failure = length.failure())
        seen->failure = failure->text();
    else if (!length.gone())
        seen->value = *length;
    // Set last, since the test reads the other fields as soon as this turns true.
    seen->finished = true;
}

QCoro::Task<> awaitNothing(QObject* owner, Gate* gate, bool fail, Seen* seen)
{
    const Outcome<void> done = co_await korvane::guarded(owner, nextName(gate, fail));
    seen->gone = done.gone();
    if (const Failure* failure = done.failure())
        seen->failure = failure->text();
    seen->finished = true;
}

// Leaves the failure to its caller by reading the value.
QCoro::Task<int> lengthOrThrow(QObject* owner, Gate* gate, bool fail)
{
    const Outcome<int> length = co_await korvane::guarded(owner, lengthOfNextName(gate, fail));
    co_return length.value();
}

} // namespace

class WhileAliveTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<bool>("ownerDestroyed");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("expectGone");
        QTest::addColumn<bool>("expectFailure");

        QTest::newRow("alive, value") << false << false << false << false;
        QTest::newRow("alive, failure reaches the owner") << false << true << false << true;
        QTest::newRow("gone during the wait, value withheld") << true << false << true << false;
        QTest::newRow("gone during the wait, failure withheld") << true << true << true << false;
    }

    // Each case for a wait with a value and for one without.
    void outcomes()
    {
        QFETCH(bool, ownerDestroyed);
        QFETCH(bool, fail);
        QFETCH(bool, expectGone);
        QFETCH(bool, expectFailure);

        Gate gate;
        for (const bool withValue : { true, false }) {
            auto owner = std::make_unique<QObject>();
            Seen seen;
            // The returned task is dropped. A QCoro task starts at once and runs to its end
            // without its Task object, so the call comes back at the first suspension.
            if (withValue)
                awaitValue(owner.get(), &gate, fail, &seen);
            else
                awaitNothing(owner.get(), &gate, fail, &seen);
            QVERIFY(!seen.finished);
            if (ownerDestroyed)
                owner.reset();
            gate.open(QStringLiteral("four"));
            QTRY_VERIFY(seen.finished);
            QCOMPARE(seen.gone, expectGone);
            // A foreign exception arrives as the client's own failure, with its text.
            QCOMPARE(seen.failure, expectFailure ? std::optional<QString>(QStringLiteral("refused")) : std::nullopt);
            const bool expectValue = withValue && !expectGone && !expectFailure;
            QCOMPARE(seen.value, expectValue ? std::optional<int>(4) : std::nullopt);
        }
    }

    void valueThrowsTheFailureToItsCaller()
    {
        Gate gate;
        QObject owner;
        bool finished = false;
        std::optional<Failure> failure;
        // The lambda captures nothing: its closure is gone after this statement while the
        // coroutine still waits, whereas arguments are copied into the coroutine's frame.
        [](QObject* owner, Gate* gate, bool* finished, std::optional<Failure>* failure) -> QCoro::Task<> {
            // Two guarded waits are nested: value() in lengthOrThrow throws the inner failure, and
            // the outer wait turns it into an outcome again.
            const Outcome<int> length = co_await korvane::guarded(owner, lengthOrThrow(owner, gate, true));
            if (length.failure())
                *failure = *length.failure();
            *finished = true;
        }(&owner, &gate, &finished, &failure);
        gate.open(QStringLiteral("four"));
        QTRY_VERIFY(finished);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), Failure::Kind::Client);
        QCOMPARE(failure->text(), QStringLiteral("refused"));
    }
};

QTEST_GUILESS_MAIN(WhileAliveTest)
#include "while_alive_test.moc"
