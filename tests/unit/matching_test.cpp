/*
 * Checks the rules for pairing left items with right ones, held as a JSON object from left text to
 * right text. Each updateMatch row gives an object, one choice and the expected dump, and runs
 * through both the free function and MatchingAnswer, so the two cannot drift apart unnoticed.
 * Comparing dumped text also pins the order of the keys. The other tests cover reading stored
 * answers back and shuffling the right-hand texts.
 */
#include "questions/matching.h"
#include "questions/matching_answer.h"

#include <QtTest>

using namespace korvane;

Q_DECLARE_METATYPE(korvane::Json)

class MatchingTest : public QObject {
    Q_OBJECT

private slots:
    void updateMatch_data()
    {
        QTest::addColumn<Json>("before");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("after");

        QTest::newRow("first choice") << Json::object() << "A"
                                      << "x"
                                      << R"({"A":"x"})";
        QTest::newRow("taking a partner from an unmatched item") << Json { { "A", "x" } } << "B"
                                                                 << "x"
                                                                 << R"({"B":"x"})";
        // B takes x from A, and A gets B's old y in return, so neither item ends up without a
        // partner.
        QTest::newRow("exchanging partners keeps the order") << Json { { "A", "x" }, { "B", "y" } } << "B"
                                                             << "x"
                                                             << R"({"A":"y","B":"x"})";
        QTest::newRow("the partner it already has") << Json { { "A", "x" }, { "B", "y" } } << "A"
                                                    << "x"
                                                    << R"({"A":"x","B":"y"})";
        QTest::newRow("changing a partner keeps its place") << Json { { "A", "x" }, { "B", "y" } } << "A"
                                                            << "z"
                                                            << R"({"A":"z","B":"y"})";
        // A has only an empty text to give back, so B is removed rather than kept with an empty
        // partner: two entries become one.
        QTest::newRow("an empty previous partner is not handed over") << Json { { "A", "" }, { "B", "x" } } << "A"
                                                                      << "x"
                                                                      << R"({"A":"x"})";
    }

    void updateMatch()
    {
        QFETCH(Json, before);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, after);
        const Json copy = before;
        QCOMPARE(QString::fromStdString(korvane::updateMatch(before, left, right).dump()), after);
        QCOMPARE(before, copy);

        // The view's value keeps the same rules, and a change leaves the value it came from.
        const MatchingAnswer held = MatchingAnswer::fromAnswer(&before);
        const MatchingAnswer changed = held.withMatch(left, right);
        QCOMPARE(QString::fromStdString(changed.matches().dump()), after);
        QCOMPARE(held.matches(), before);
        QCOMPARE(changed.partnerOf(left), right);
        QVERIFY(changed.isMatched(left));
        QCOMPARE(changed.counter(3), QStringLiteral("%1/3").arg(changed.matches().size()));
    }

    // Only string partners of an object are read back; anything else starts empty.
    void answersReadBack()
    {
        // B's partner is a number and is dropped, while A and C keep their order.
        const Json stored { { "A", "x" }, { "B", 3 }, { "C", "z" } };
        QCOMPARE(QString::fromStdString(matchesFromAnswer(&stored).dump()), QStringLiteral(R"({"A":"x","C":"z"})"));
        // A JSON string that merely holds the text of an object is not parsed.
        const Json text = "{\"A\":\"x\"}";
        QCOMPARE(matchesFromAnswer(&text), Json::object());
        QCOMPARE(matchesFromAnswer(nullptr), Json::object());
        QCOMPARE(matchingCounter(Json::object(), 3), QStringLiteral("0/3"));
        // stored has three keys but the count is 2, so the counter does not simply report the
        // object's size.
        QCOMPARE(matchingCounter(stored, 2), QStringLiteral("2/2"));
    }

    // Every right text once per pair, duplicates included, and not always in the same order.
    void rightOptionsAreShuffled()
    {
        QList<MatchingPair> pairs;
        for (const char* right : { "a", "b", "c", "d", "e", "e" })
            pairs.append(MatchingPair { QStringLiteral("L"), QString::fromLatin1(right) });
        QSet<QString> orders;
        for (int i = 0; i < 50; ++i) {
            QStringList options = shuffledRightOptions(pairs);
            // The order is recorded before sort() destroys it; sorting then lets the comparison
            // depend on the texts alone.
            orders.insert(options.join(QLatin1Char(',')));
            options.sort();
            QCOMPARE(options, (QStringList { "a", "b", "c", "d", "e", "e" }));
        }
        // Six texts with e twice allow 720 / 2 = 360 orders, so an even shuffle that gives the
        // same one 50 times is practically impossible.
        QVERIFY(orders.size() > 1);
    }
};

QTEST_APPLESS_MAIN(MatchingTest)
#include "matching_test.moc"
