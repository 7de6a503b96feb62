#include "questions/views/script_json.h"

#include <QJSEngine>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace korvane;

// Answers come back from the views as script values: whatever a script can hold must become
// JSON without undefined conversions.
class ScriptJsonTest : public QObject {
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("json");

        constexpr double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("fraction") << -0.5 << "-0.5";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "null";
        QTest::newRow("infinity") << inf << "null";
        QTest::newRow("minus infinity") << -inf << "null";
        QTest::newRow("2^53 stays whole") << 9007199254740992.0 << "9007199254740992";
        QTest::newRow("-2^53 stays whole") << -9007199254740992.0 << "-9007199254740992";
        QTest::newRow("past 2^53 stays a double") << 9007199254740994.0 << "9.007199254740994e+15";
        QTest::newRow("past 2^63") << 1e19 << "1e+19";
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
    }

    void numbers()
    {
        QFETCH(double, number);
        QFETCH(QString, json);
        QCOMPARE(QString::fromStdString(jsonFromScriptNumber(number).dump()), json);

        // The same through a script value.
        QJSEngine engine;
        QCOMPARE(QString::fromStdString(jsonFromScript(QJSValue(number)).dump()), json);
    }

    void valueThatHoldsItselfEndsInNull()
    {
        QJSEngine engine;
        const QJSValue loop
            = engine.evaluate(QStringLiteral("(function() { var a = { b: [] }; a.b.push(a); return a; })()"));
        const Json json = jsonFromScript(loop);
        // Cut off at the nesting bound instead of recursing forever.
        const std::string text = json.dump();
        QVERIFY(text.find("null") != std::string::npos);
        QVERIFY(text.size() < 4096);
    }

    void orderAndScalarsKept()
    {
        QJSEngine engine;
        const QJSValue value = engine.evaluate(QStringLiteral("({ '10': 'x', b: [true, 'y', 1.5], a: undefined })"));
        // Script objects list integer-like keys first; everything else keeps its order.
        QCOMPARE(QString::fromStdString(jsonFromScript(value).dump()),
            QStringLiteral(R"({"10":"x","b":[true,"y",1.5],"a":null})"));
    }
};

QTEST_GUILESS_MAIN(ScriptJsonTest)
#include "script_json_test.moc"
