/*
 * Checks the JSON reader that refuses input which is too large, too deep or malformed. The nesting
 * counter is tested by itself on raw text, then the reader on values just inside and just past
 * each limit, and on texts with something before or after the value. The reader gives either a
 * value or a refusal, and the tests hold both sides of that result against each other.
 */
#include "utils/bounded_json.h"

#include <QtTest>

#include <string>

using namespace korvane;

namespace {

// Wraps inner in depth pairs of brackets: nested(3) gives [[[1]]], three levels deep. Depth adds
// to whatever inner itself nests.
std::string nested(int depth, const std::string& inner = "1")
{
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

} // namespace

class BoundedJsonTest : public QObject {
    Q_OBJECT

private slots:
    void nestingDepth_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("depth");

        QTest::newRow("scalar") << QByteArray("42") << 0;
        // The empty list inside the object counts as a level, hence 2.
        QTest::newRow("flat object") << QByteArray(R"({"a":1,"b":[]})") << 2;
        QTest::newRow("siblings do not add up") << QByteArray("[[],[],[[]]]") << 3;
        QTest::newRow("brackets inside strings") << QByteArray("[\"[[[{{{\", \"]]]\"]") << 1;
        // The JSON text is ["\"[[[", 1]. Taking the escaped quote for the end of the string would
        // count its three brackets too.
        QTest::newRow("escaped quote keeps the string open") << QByteArray("[\"\\\"[[[\", 1]") << 1;
        // The JSON text is ["\\", [[1]]]. The two backslashes are one escaped character, so the
        // next quote does end the string and the brackets after it count: 1 + 2 = 3.
        QTest::newRow("escaped backslash closes it") << QByteArray("[\"\\\\\", [[1]]]") << 3;
        // Three closers leave the count at zero, and the two openers bring it to 2. A count
        // allowed to go negative would hide later nesting.
        QTest::newRow("stray closers never go below zero") << QByteArray("]]][[") << 2;
        // The result is one more than the limit and not 100,000: it tells that the limit is
        // passed, not by how much.
        QTest::newRow("counting stops past the limit")
            << QByteArray::fromStdString(nested(100000)) << kJsonMaxDepth + 1;
    }

    void nestingDepth()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, depth);
        QCOMPARE(jsonNestingDepth(text.toStdString()), depth);
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("refusal");

        // The outer object, the questions list and the question object take three levels, so
        // kJsonMaxDepth - 3 brackets reach the limit exactly.
        const auto deepOptions = [](int depth) {
            return QByteArray::fromStdString(R"({"questions":[{"id":1,"options":)" + nested(depth, R"("a")") + "}]}");
        };
        QTest::newRow("at the depth limit") << deepOptions(kJsonMaxDepth - 3) << int(JsonRefusal::None);
        QTest::newRow("one level past it") << deepOptions(kJsonMaxDepth - 2) << int(JsonRefusal::TooDeep);
        QTest::newRow("100,000 levels inside a question's options") << deepOptions(100000) << int(JsonRefusal::TooDeep);
        // This text is malformed as well, but too deep is the refusal reported.
        QTest::newRow("deep but unclosed") << QByteArray(100000, '{') << int(JsonRefusal::TooDeep);
        QTest::newRow("malformed") << QByteArray(R"({"a":)") << int(JsonRefusal::Malformed);
        QTest::newRow("empty") << QByteArray() << int(JsonRefusal::Malformed);

        // A string just inside the limit and one byte past it.
        const auto sized
            = [](std::size_t bytes) { return QByteArray::fromStdString('"' + std::string(bytes - 2, 'x') + '"'); };
        // The size counts the two quotes, which is why sized fills bytes - 2 letters. The limit
        // itself is still accepted.
        QTest::newRow("16 MiB exactly") << sized(kJsonMaxBytes) << int(JsonRefusal::None);
        QTest::newRow("one byte more") << sized(kJsonMaxBytes + 1) << int(JsonRefusal::TooLarge);
    }

    void limits()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, refusal);

        // The view carries an explicit length, so a NUL byte does not end the text early.
        const BoundedJson parsed = parseBoundedJson(std::string_view(text.constData(), std::size_t(text.size())));
        QCOMPARE(int(parsed.refusal), refusal);
        QCOMPARE(parsed.value.has_value(), refusal == int(JsonRefusal::None));
        // A malformed text is refused without being beyond the limits, so the two questions have
        // to stay apart.
        QCOMPARE(parsed.beyondLimits(), refusal == int(JsonRefusal::TooDeep) || refusal == int(JsonRefusal::TooLarge));
        if (parsed.value) {
            // What is let through can be copied and written out like any other value.
            const Json copy = *parsed.value;
            QVERIFY(!copy.dump().empty());
        }
    }

    // A text is JSON only when the value fills it: after the value comes whitespace or nothing.
    void wholeTextIsOneValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("object") << QByteArrayLiteral(R"({"a":1})") << true;
        QTest::newRow("scalar") << QByteArrayLiteral("123") << true;
        QTest::newRow("whitespace around") << QByteArrayLiteral(" \t\r\n{\"a\":1} \t\r\n") << true;
        // The six characters of the escape are valid JSON, while a raw NUL byte in a string,
        // tested below, is not.
        QTest::newRow("escaped NUL inside a string") << QByteArrayLiteral(R"(["a\u0000b"])") << true;

        // QByteArrayLiteral takes its length from the literal and keeps what follows the NUL. A
        // QByteArray built from a plain char pointer would stop there and leave a valid object.
        QTest::newRow("NUL then garbage") << QByteArrayLiteral("{\"a\":1}\0garbage") << false;
        QTest::newRow("NUL then closers") << QByteArrayLiteral("[1]\0]]]]") << false;
        QTest::newRow("scalar then NUL") << QByteArrayLiteral("123\0") << false;
        QTest::newRow("NUL alone after an object") << QByteArrayLiteral("{\"a\":1}\0") << false;
        QTest::newRow("whitespace then NUL") << QByteArrayLiteral("{\"a\":1} \n\0") << false;
        QTest::newRow("NUL first") << QByteArrayLiteral("\0{\"a\":1}") << false;
        QTest::newRow("raw NUL inside a string") << QByteArrayLiteral("[\"a\0b\"]") << false;
        QTest::newRow("second value") << QByteArrayLiteral(R"({"a":1}{"b":2})") << false;
        QTest::newRow("second scalar") << QByteArrayLiteral("1 2") << false;
        QTest::newRow("trailing comma after the value") << QByteArrayLiteral(R"({"a":1},)") << false;
        QTest::newRow("trailing comma inside an object") << QByteArrayLiteral(R"({"a":1,})") << false;
        QTest::newRow("trailing comma inside an array") << QByteArrayLiteral("[1,]") << false;
        QTest::newRow("stray closer") << QByteArrayLiteral("[1]]") << false;
        QTest::newRow("trailing letter") << QByteArrayLiteral(R"({"a":1}x)") << false;
        QTest::newRow("trailing comment") << QByteArrayLiteral(R"({"a":1}//)") << false;
        // JSON whitespace is space, tab, line feed and carriage return, nothing else.
        QTest::newRow("form feed is no JSON whitespace") << QByteArrayLiteral("{\"a\":1}\f") << false;
        // The two bytes are U+00A0 in UTF-8.
        QTest::newRow("no-break space is no JSON whitespace") << QByteArrayLiteral("{\"a\":1}\xC2\xA0") << false;
    }

    void wholeTextIsOneValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);

        const BoundedJson parsed = parseBoundedJson(std::string_view(text.constData(), std::size_t(text.size())));
        QCOMPARE(parsed.value.has_value(), valid);
        // All these texts are small and shallow, so the refusal must be Malformed and not one of
        // the limits.
        QCOMPARE(int(parsed.refusal), int(valid ? JsonRefusal::None : JsonRefusal::Malformed));
    }

    void refusalsReadAsSentences()
    {
        // The limits are spelled out in these texts, so changing a limit means changing its
        // sentence too.
        QCOMPARE(jsonRefusalReason(JsonRefusal::TooDeep), QStringLiteral("JSON imbriqué sur plus de 64 niveaux"));
        QCOMPARE(jsonRefusalReason(JsonRefusal::TooLarge), QStringLiteral("plus de 16 Mio de JSON"));
        QVERIFY(jsonRefusalReason(JsonRefusal::None).isEmpty());
    }
};

QTEST_GUILESS_MAIN(BoundedJsonTest)
#include "bounded_json_test.moc"
