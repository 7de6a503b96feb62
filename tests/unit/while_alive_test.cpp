#include "utils/while_alive.h"

#include <QCoro/QCoroSignal>
#include <QtTest>

#include <memory>
#include <optional>
#include <stdexcept>

// Opens when the test says so.
class Gate : public QObject {
    Q_OBJECT
public:
    void open(const QString& name)
    {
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

struct Outcome {
    bool finished = false;
    bool failed = false;
    std::optional<int> value;
    bool alive = false;
};

QCoro::Task<> awaitValue(QObject* owner, Gate* gate, bool fail, Outcome* outcome)
{
    try {
        outcome->value = co_await korvane::whileAlive(owner, lengthOfNextName(gate, fail));
    } catch (const std::runtime_error&) {
        outcome->failed = true;
    }
    outcome->finished = true;
}

QCoro::Task<> awaitNothing(QObject* owner, Gate* gate, bool fail, Outcome* outcome)
{
    try {
        outcome->alive = co_await korvane::whileAlive(owner, nextName(gate, fail));
    } catch (const std::runtime_error&) {
        outcome->failed = true;
    }
    outcome->finished = true;
}

} // namespace

class WhileAliveTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<bool>("ownerDestroyed");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("expectFailure");
        QTest::addColumn<bool>("expectValue");

        QTest::newRow("alive, value") << false << false << false << true;
        QTest::newRow("alive, failure reaches the owner") << false << true << true << false;
        QTest::newRow("gone, value withheld") << true << false << false << false;
        QTest::newRow("gone, failure swallowed") << true << true << false << false;
    }

    void outcomes()
    {
        QFETCH(bool, ownerDestroyed);
        QFETCH(bool, fail);
        QFETCH(bool, expectFailure);
        QFETCH(bool, expectValue);

        Gate gate;
        for (const bool withValue : { true, false }) {
            auto owner = std::make_unique<QObject>();
            Outcome outcome;
            if (withValue)
                awaitValue(owner.get(), &gate, fail, &outcome);
            else
                awaitNothing(owner.get(), &gate, fail, &outcome);
            QVERIFY(!outcome.finished);
            if (ownerDestroyed)
                owner.reset();
            gate.open(withValue ? QStringLiteral("four") : QStringLiteral("other"));
            QTRY_VERIFY(outcome.finished);
            QCOMPARE(outcome.failed, expectFailure);
            if (withValue)
                QCOMPARE(outcome.value, expectValue ? std::optional<int>(4) : std::nullopt);
            else
                QCOMPARE(outcome.alive, expectValue);
        }
    }
};

QTEST_GUILESS_MAIN(WhileAliveTest)
#include "while_alive_test.moc"
