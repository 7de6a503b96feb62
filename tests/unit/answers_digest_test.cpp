// The canonical text of the answers and its digest, which the client and the server compare to
// tell that the server holds what was handed in. The expected texts and digests were written by
// another JSON writer (sorted keys, no whitespace, no ASCII escaping), not by this code.
#include "utils/answers_digest.h"

#include <QtTest>

using namespace korvane;

// Slots whose names end in _data fill a table, and Qt Test then runs the slot of the same name
// once for each row. The first pair works on fixed texts and digests, the second on receipts built
// from a digest, the last on responses that carry no readable receipt.
class AnswersDigestTest : public QObject {
    Q_OBJECT

private slots:
    void canonicalText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("canonical");
        QTest::addColumn<QByteArray>("digest");

        QTest::newRow("empty answers") << QByteArray(
            "{}") << QByteArray("{}") << QByteArray("44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a");
        QTest::newRow("text beyond ASCII stays UTF-8")
            << QByteArray(R"({"101": "été — ça", "102": "日本語"})")
            << QByteArray(R"({"101":"été — ça","102":"日本語"})")
            << QByteArray("2a7d4776e8fb994ee91cddfc2ce8db464d3353616b8b39d5dd45b40ea8483132");
        // Sorting reaches the nested map too: 105 moves before 106, and inside 106 File moves
        // before Pile. Blanks between tokens go, those inside the values stay.
        QTest::newRow("matching map sorted inside")
            << QByteArray(R"({"106": {"Pile": "empiler / dépiler", "File": "enfiler / défiler"}, "105": "3"})")
            << QByteArray(R"({"105":"3","106":{"File":"enfiler / défiler","Pile":"empiler / dépiler"}})")
            << QByteArray("725ad8f6c10a1992be4b5be4ce13083240d7a8f5943432d0e8e3cd5411f98fc9");
        // U+FB01 comes before U+1F600 as a code point, after it as UTF-16 (0xD83D...).
        QTest::newRow("code point order, not UTF-16 order")
            << QByteArray(R"({"\ud83d\ude00": "emoji", "\ufb01": "ligature", "z": "ascii"})")
            << QByteArray(R"({"z":"ascii","ﬁ":"ligature","😀":"emoji"})")
            << QByteArray("927dc7a21f64632bdd1411a40166a7749658d6e65b729c38f16e579677208eb7");
        // The slash and U+007F lose their escapes and come out as plain bytes, while U+001F keeps
        // its escape with the hex digits in lower case. The expected text spells the raw byte as a
        // C++ hex escape, which ends at the backslash after it; a hex digit there would have been
        // taken into the escape.
        QTest::newRow("minimal escapes, lower-case hex")
            << QByteArray("{\"k\": \"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001F\\/\\u007f\"}")
            << QByteArray("{\"k\":\"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001f/\x7f\"}")
            << QByteArray("68ae33b68f5bdf966b48c17760d811920c662f9d952ff1e367682d625a864cb0");
        // Only object keys are sorted. The list under c keeps its order, and the numbers stay
        // unquoted.
        QTest::newRow("integers and lists")
            << QByteArray(R"({"b": 12, "a": -3, "c": [1, "x", {"y": 0}]})")
            << QByteArray(R"({"a":-3,"b":12,"c":[1,"x",{"y":0}]})")
            << QByteArray("2f336065e54db1d0227371ed1fa2e7a62323aa4dc1aa1532155d218fd9032927");
        // Keys compare character by character: 10 precedes 9 because the character 1 sorts before
        // 9, and digits precede letters.
        QTest::newRow("keys as text, not numbers")
            << QByteArray(R"({"b": "2", "a": "1", "10": "x", "9": "y"})")
            << QByteArray(R"({"10":"x","9":"y","a":"1","b":"2"})")
            << QByteArray("10e904ec2571de9a90a1a0acf2107566c675015efe21f889b8051cb7d3c17bdb");
    }

    void canonicalText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, canonical);
        QFETCH(QByteArray, digest);
        const Json value = Json::parse(json.toStdString());
        // The text is compared first. QCOMPARE leaves the slot on a mismatch, so a failure on the
        // next line means that the text was right and the digest was not.
        QCOMPARE(QByteArray::fromStdString(canonicalJson(value)), canonical);
        QCOMPARE(QByteArray::fromStdString(answersDigest(value)), digest);
        // The digest says nothing of the order the keys were written in.
        Json reversed = Json::object();
        // Walking from the last entry to the first inserts the keys in the opposite order.
        for (auto entry = value.rbegin(); entry != value.rend(); ++entry)
            reversed[entry.key()] = entry.value();
        QCOMPARE(QByteArray::fromStdString(answersDigest(reversed)), digest);
    }

    void aReceiptHoldsOnlyForTheAnswersSent_data()
    {
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("holds");

        const QByteArray sent = R"({"101": "été", "106": {"Pile": "empiler"}})";
        // This digest comes from the code under test, so these rows check how a receipt is
        // compared, not the digest's value.
        const std::string digest = answersDigest(Json::parse(sent.toStdString()));
        // An empty ofDigest means the digest of the answers sent. The count is given by each row,
        // so that count and digest can be made wrong separately.
        const auto receipt = [&digest](int answers, const std::string& ofDigest = {}) {
            return QByteArray::fromStdString(
                Json { { "answers", answers }, { "digest", ofDigest.empty() ? digest : ofDigest } }.dump());
        };
        // The answers sent count as two, 101 and 106: the pairs inside 106 are not counted.
        QTest::newRow("same answers") << receipt(2) << sent << true;
        QTest::newRow("digest in capitals")
            << receipt(2, QByteArray::fromStdString(digest).toUpper().toStdString()) << sent << true;
        // The count fits here, so the digest alone has to refuse the receipt.
        QTest::newRow("other answers") << receipt(2, answersDigest(Json { { "101", "ete" } })) << sent << false;
        // Here the digest fits and only the count, 1 against 2, is wrong.
        QTest::newRow("fewer answers") << receipt(1) << sent << false;
        // Both top-level keys remain and the count still fits; the change shows only because the
        // digest covers the nested map.
        QTest::newRow("a matching pair changed")
            << receipt(2) << QByteArray(R"({"101": "été", "106": {"Pile": "dépiler"}})") << false;
    }

    void aReceiptHoldsOnlyForTheAnswersSent()
    {
        QFETCH(QByteArray, receipt);
        QFETCH(QByteArray, sent);
        QFETCH(bool, holds);
        const std::optional<HandInReceipt> read
            = readHandInReceipt(Json { { "success", true }, { "receipt", Json::parse(receipt.toStdString()) } });
        // An unread receipt stops the slot here, before the optional is dereferenced.
        QVERIFY(read);
        QCOMPARE(receiptHolds(*read, Json::parse(sent.toStdString())), holds);
    }

    void noReadableReceipt_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::newRow("none") << QByteArray(R"({"success": true})");
        QTest::newRow("not an object") << QByteArray(R"({"receipt": "ok"})");
        QTest::newRow("no digest") << QByteArray(R"({"receipt": {"answers": 2}})");
        // A count sent as text is not converted: the whole receipt reads as absent.
        QTest::newRow("count as text") << QByteArray(R"({"receipt": {"answers": "2", "digest": "ab"}})");
    }

    void noReadableReceipt()
    {
        QFETCH(QByteArray, response);
        QVERIFY(!readHandInReceipt(Json::parse(response.toStdString())));
    }
};

QTEST_GUILESS_MAIN(AnswersDigestTest)
#include "answers_digest_test.moc"
