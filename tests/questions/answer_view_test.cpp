// The exam screen's entry point for answers: the view each question gets, the rules every view
// keeps (no keyboard activation of buttons, a name for every control), and the view of a
// question that cannot be shown.
#include "answer_view_harness.h"
#include "support/test_data.h"
#include "support/test_main.h"

#include <map>

using korvane::Json;
using korvane::test::AnswerViewHarness;
using korvane::test::testData;

Q_DECLARE_METATYPE(korvane::Json)

namespace {

const QString kMarker = QStringLiteral("\"__korvane_invalid_question__\"");

QObject* accessibleOf(QQuickItem* item)
{
    for (QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

bool isA(const QObject* object, const char* className)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

void collect(QQuickItem* root, QList<QQuickItem*>& items)
{
    items.append(root);
    for (QQuickItem* child : root->childItems())
        collect(child, items);
}

} // namespace

class AnswerViewTest : public QObject {
    Q_OBJECT

private slots:
    // Each kind of question gets its own view; buttons never take the keyboard focus while text
    // fields and selectors do, and every control carries a name.
    void viewPerQuestion_data()
    {
        QTest::addColumn<Json>("question");
        QTest::addColumn<QString>("view");

        // The sample exam holds one question of every kind.
        const std::map<std::string, QString> views { { "mcq", "MCQWidget" }, { "true_false", "TrueFalseWidget" },
            { "short_answer", "ShortAnswerWidget" }, { "fill_blank", "ShortAnswerWidget" },
            { "scenario", "ScenarioWidget" }, { "coding", "CodingWidget" }, { "debugging", "CodingWidget" },
            { "tracing", "TracingWidget" }, { "matching", "MatchingWidget" } };
        const Json exam = testData(u"exam_start");
        for (const Json& question : exam.at("questions")) {
            const std::string type = question.at("type").get<std::string>();
            QTest::newRow(type.c_str()) << question << views.at(type);
        }
        QTest::newRow("invalid") << Json::parse(R"json({"type":"MCQ","options":["A","B"]})json")
                                 << QStringLiteral("InvalidQuestionWidget");
    }

    void viewPerQuestion()
    {
        QFETCH(Json, question);
        QFETCH(QString, view);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(question), qPrintable(owner.view.warnings()));
        QVERIFY(owner.widget());
        QVERIFY2(QString::fromLatin1(owner.widget()->metaObject()->className()).startsWith(view),
            owner.widget()->metaObject()->className());
        QVERIFY(owner.widget()->width() > 600);
        QVERIFY(owner.widget()->height() > 40);

        QList<QQuickItem*> items;
        collect(owner.widget(), items);
        for (QQuickItem* item : std::as_const(items)) {
            const char* type = item->metaObject()->className();
            // The keyboard reaches every button; a click leaves the focus where it is.
            if (isA(item, "QQuickAbstractButton"))
                QVERIFY2(item->property("focusPolicy").toInt() == Qt::TabFocus, type);
            const bool field = isA(item, "QQuickTextArea");
            const bool selector = isA(item, "QQuickComboBox");
            if (field)
                QVERIFY2(item->property("activeFocusOnPress").toBool(), type);
            if (selector)
                QVERIFY2(item->property("focusPolicy").toInt() & Qt::ClickFocus, type);
            if (field || selector || isA(item, "QQuickAbstractButton")) {
                QObject* accessible = accessibleOf(item);
                QVERIFY2(accessible && !accessible->property("name").toString().isEmpty(), type);
            }
        }
        owner.settle();
        owner.grab(QStringLiteral("answer_view_%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // The marker is the exam screen's to store (defaultAnswerFor): the view of an unshowable
    // question reports nothing, whatever is stored, and says why there is nothing to answer.
    void invalidQuestionReportsNothing_data()
    {
        QTest::addColumn<QString>("stored");

        QTest::newRow("nothing") << "";
        QTest::newRow("blank text") << "\"  \"";
        QTest::newRow("empty map") << "{}";
        QTest::newRow("kept answer") << "\"B\"";
        QTest::newRow("marker stored") << kMarker;
    }

    void invalidQuestionReportsNothing()
    {
        QFETCH(QString, stored);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(R"json({"type":"mcq","options":["A"]})json"), stored),
            qPrintable(owner.view.warnings()));
        owner.settle();
        owner.store(QStringLiteral("\"\""));
        owner.settle();
        QCOMPARE(owner.reports(), QStringList {});

        QCOMPARE(
            owner.item(QStringLiteral("title"))->property("text").toString(), QStringLiteral("Question indisponible"));
        QCOMPARE(owner.item(QStringLiteral("message"))->property("text").toString(),
            QStringLiteral("Le contenu de cette question est invalide. Vous pouvez continuer l'examen."));
    }
};

KORVANE_TEST_MAIN(AnswerViewTest)
#include "answer_view_test.moc"
