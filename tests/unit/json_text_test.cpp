/*
 * Checks the text that jsonText makes of a JSON value: each row is parsed from JSON source and
 * converted, and strings come out bare while other values keep their compact JSON spelling.
 */
#include "utils/json_text.h"

#include <QtTest>

using korvane::Json;

class JsonTextTest : public QObject {
    Q_OBJECT

private slots:
    void textForm_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");

        QTest::newRow("string as it is") << R"("  Examen 1 ")"
                                         << "  Examen 1 ";
        QTest::newRow("empty string") << R"("")"
                                      << "";
        // QString::fromUtf8 would drop the first of them.
        QTest::newRow("leading byte order marks") << "\"\\ufeff\\ufeffa\"" << QStringLiteral("\ufeff\ufeffa");
        // This and the JSON null further down give the same text, so a caller cannot tell them
        // apart from the result.
        QTest::newRow("string null is text") << R"("null")"
                                             << "null";
        QTest::newRow("whole number") << "7"
                                      << "7";
        QTest::newRow("negative whole number") << "-12"
                                               << "-12";
        // Sixteen digits must survive whole; printing it as a double with the usual six
        // significant digits would give 1.73457e+15.
        QTest::newRow("large id") << "1734567890123456"
                                  << "1734567890123456";
        // The largest unsigned 64-bit value, which a signed conversion would turn into -1.
        QTest::newRow("unsigned beyond int64") << "18446744073709551615"
                                               << "18446744073709551615";
        QTest::newRow("fraction") << "7.5"
                                  << "7.5";
        QTest::newRow("shortest form") << "0.1"
                                       << "0.1";
        // Seventeen significant digits are needed to read the same double back, while 0.1 above
        // needs one.
        QTest::newRow("sum that is not 0.3") << "0.30000000000000004"
                                             << "0.30000000000000004";
        QTest::newRow("whole fraction stays a fraction") << "10.0"
                                                         << "10.0";
        QTest::newRow("exponent") << "1e21"
                                  << "1e+21";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("false") << "false"
                               << "false";
        QTest::newRow("null") << "null"
                              << "null";
        // b stays before a, which holds only while Json keeps insertion order rather than sorting
        // its keys.
        QTest::newRow("object keeps key order") << R"({"b":1,"a":[true,null]})"
                                                << R"({"b":1,"a":[true,null]})";
        QTest::newRow("accents kept") << R"("Réponse invalide")"
                                      << "Réponse invalide";
    }

    void textForm()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(korvane::jsonText(Json::parse(json.toStdString())), expected);
    }
};

QTEST_APPLESS_MAIN(JsonTextTest)
#include "json_text_test.moc"
