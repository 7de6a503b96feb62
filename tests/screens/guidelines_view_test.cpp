// The start guidelines dialog, real view over its state, offscreen, opened by the evaluations
// screen's join flow: what closes it, the countdown on its accept button, and the setting that
// skips it.
#include "evaluations_view_fixture.h"
#include "support/test_main.h"

#include <QAccessible>
#include <QDir>
#include <QQmlProperty>
#include <QtQml/qqmlextensionplugin.h>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::EvaluationsSetup;
using test::EvaluationsView;
using test::examSummary;
using test::sceneRect;

namespace {

const QString kAccept = QStringLiteral("J'accepte et je commence");

Json newExam(Json extra = Json::object())
{
    return examSummary("e1", "new", std::move(extra));
}

// Every item of that name under `root`, in the order they are drawn.
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        found += itemsNamed(child, name);
    return found;
}

// The dialog's frame: the popup's own item, just under the window's overlay.
QRectF dialogRect(const EvaluationsView& view)
{
    QQuickItem* item = view.item(QStringLiteral("guidelinesExamTitle"));
    while (item && item->parentItem() && qstrcmp(item->parentItem()->metaObject()->className(), "QQuickOverlay") != 0)
        item = item->parentItem();
    return item ? sceneRect(item) : QRectF();
}

// The fill of a button, above its label and away from its rounded corners.
QColor buttonFill(const EvaluationsView& view, const QString& name)
{
    const QRectF rect = sceneRect(view.item(name));
    return view.window->grabWindow().pixelColor(QPoint(int(rect.center().x()), int(rect.top()) + 4));
}

QStringList shownLines(const EvaluationsView& view)
{
    QStringList lines;
    for (QQuickItem* line : itemsNamed(view.window->contentItem(), QStringLiteral("typedLine")))
        lines.append(line->property("text").toString());
    return lines;
}

} // namespace

// Every value a property of a view item takes, from its first.
class PropertyRecorder : public QObject {
    Q_OBJECT

public:
    PropertyRecorder(QObject* item, const char* name)
        : _property(item, QString::fromLatin1(name))
    {
        record();
        _property.connectNotifySignal(this, SLOT(record()));
    }

    QStringList values;

public slots:
    void record() { values.append(_property.read().toString()); }

private:
    QQmlProperty _property;
};

class GuidelinesViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(QDir().mkpath(QStringLiteral("/tmp/views_b"))); }

    // Clicks beside the dialog neither close it nor reach the rows beneath: the other exam's
    // row, whose state needs no rules, would otherwise start at once.
    void outsideClickKeepsItOpen()
    {
        EvaluationsView view(Json::array({ newExam(), examSummary("e2", "ongoing") }));
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        view.clickRow(0);
        QTRY_VERIFY(view.guidelinesShown());
        QSignalSpy finished(view.guidelines.current.data(), &ExamGuidelinesController::finished);

        const QRectF dialog = dialogRect(view);
        QVERIFY(!dialog.isEmpty());
        const QPoint besideRow(int(sceneRect(view.row(1)).left()) + 20, int(sceneRect(view.row(1)).center().y()));
        const QPoint corner(20, 20);
        for (const QPoint point : { besideRow, corner }) {
            QVERIFY2(!dialog.contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
            QTest::mouseClick(view.window, Qt::LeftButton, {}, point);
        }
        QTest::qWait(300);
        QVERIFY(view.guidelinesShown());
        QCOMPARE(finished.size(), 0);
        QVERIFY(!view.controller->joining());
        QCOMPARE(view.guidelines.titles.size(), 1);
        QCOMPARE(view.requests("/api/exam/start"), std::size_t(0));

        view.click(QStringLiteral("cancelButton"));
        QTRY_VERIFY(!view.guidelinesShown());
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // "Annuler" and the cross refuse from the first second: the dialog goes, its timers stop,
    // nothing starts, and the exam can be joined again.
    void refusal_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Annuler") << QStringLiteral("cancelButton");
        QTest::newRow("cross") << QStringLiteral("guidelinesCloseButton");
    }

    void refusal()
    {
        QFETCH(QString, button);
        EvaluationsView view(Json::array({ newExam() }));
        QVERIFY(view.exposed);
        view.clickRow(0);
        QTRY_VERIFY(view.guidelinesShown());
        const QPointer<ExamGuidelinesController> state = view.guidelines.current;
        QSignalSpy finished(state.data(), &ExamGuidelinesController::finished);
        QVERIFY(!state->acceptEnabled());

        view.click(button);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.constFirst().constFirst().toBool(), false);
        QTRY_VERIFY(!view.guidelinesShown());
        QVERIFY(!view.controller->joining());
        QCOMPARE(view.headline(), QStringLiteral("1 evaluation disponible."));
        QVERIFY(!state->isTyping());
        const int secondsLeft = state->secondsLeft();
        const QStringList typed = state->avoidLines();
        QTest::qWait(350);
        QCOMPARE(state->secondsLeft(), secondsLeft);
        QCOMPARE(state->avoidLines(), typed);
        QCOMPARE(view.requests("/api/exam/start"), std::size_t(0));
        QVERIFY(view.windowManager.calls.isEmpty());
        QVERIFY(view.screen.navigator.history.isEmpty());

        view.clickRow(0);
        QTRY_VERIFY(view.guidelinesShown());
        QCOMPARE(view.guidelines.titles.size(), 2);
        view.click(QStringLiteral("cancelButton"));
        QTRY_VERIFY(!view.guidelinesShown());
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The accept button reads 10 down to 1 seconds, light grey and deaf to clicks, then loses the
    // parenthesis, turns dark and starts the exam.
    void acceptCountsDown()
    {
        Timings timings = test::evaluationsTimings();
        timings.examTick = std::chrono::milliseconds(250);
        EvaluationsView view(
            Json::array({ newExam({ { "title", "Algorithmique" } }) }), EvaluationsSetup { .timings = timings });
        QVERIFY(view.exposed);
        view.clickRow(0);
        QTRY_VERIFY(view.guidelinesShown());
        QQuickItem* accept = view.item(QStringLiteral("acceptButton"));
        PropertyRecorder labels(accept, "text");
        ExamGuidelinesController* state = view.guidelines.current.data();
        QList<QPointer<QQuickItem>> lines;
        for (QQuickItem* line : itemsNamed(view.window->contentItem(), QStringLiteral("typedLine")))
            lines.append(line);
        QCOMPARE(lines.size(),
            ExamGuidelinesController::avoidRules().size() + ExamGuidelinesController::consequences().size());
        QVERIFY(state->isTyping());
        // The control the keyboard starts on tells the wait once, as it was when the dialog opened.
        const auto spokenWait = [&view] {
            return QAccessible::queryAccessibleInterface(view.item(QStringLiteral("cancelButton")))
                ->text(QAccessible::Description);
        };
        const QString wait = QStringLiteral("J'accepte et je commence sera disponible dans 10 secondes.");
        QCOMPARE(spokenWait(), wait);

        QVERIFY(!accept->isEnabled());
        QVERIFY(labels.values.constLast().startsWith(kAccept + QStringLiteral(" (")));
        QQuickItem* cancel = view.item(QStringLiteral("cancelButton"));
        const QRectF acceptCounting = sceneRect(accept);
        const QRectF cancelCounting = sceneRect(cancel);
        QVERIFY(acceptCounting.width() >= accept->property("implicitContentWidth").toReal() + 32);
        const QColor disabled = buttonFill(view, QStringLiteral("acceptButton"));
        QVERIFY2(disabled.hsvSaturation() < 40 && disabled.lightness() > 200 && disabled.lightness() < 250,
            qPrintable(disabled.name()));
        QVERIFY(view.window->grabWindow().save(QStringLiteral("/tmp/views_b/guidelines-counting.png")));
        view.click(accept);
        QVERIFY(view.guidelinesShown());
        QVERIFY(!view.controller->joining());

        QTRY_VERIFY_WITH_TIMEOUT(labels.values.size() > 3, 20000);
        QCOMPARE(spokenWait(), wait);
        QTRY_VERIFY_WITH_TIMEOUT(accept->isEnabled(), 20000);
        QCOMPARE(spokenWait(), QString());
        QStringList expected;
        for (int second = 10; second >= 1; --second)
            expected.append(kAccept + QStringLiteral(" (%1s)").arg(second));
        expected.append(kAccept);
        QCOMPARE(labels.values, expected);
        // The shorter label lays the row out again before the button is drawn dark.
        QTRY_VERIFY2(buttonFill(view, QStringLiteral("acceptButton")).lightness() < 40,
            qPrintable(buttonFill(view, QStringLiteral("acceptButton")).name()));
        // Neither button moves or changes width when the countdown ends.
        QCOMPARE(sceneRect(accept), acceptCounting);
        QCOMPARE(sceneRect(cancel), cancelCounting);

        // The rules typed out to their end, in their order, without a cursor, on the lines that
        // were there from the start: a screen reader walking them never meets a line gone.
        while (state->isTyping())
            state->typewriterTick();
        QVERIFY(
            std::all_of(lines.cbegin(), lines.cend(), [](const QPointer<QQuickItem>& line) { return !line.isNull(); }));
        QTRY_COMPARE(
            shownLines(view), ExamGuidelinesController::avoidRules() + ExamGuidelinesController::consequences());
        QCOMPARE(view.item(QStringLiteral("guidelinesExamTitle"))->property("text").toString(),
            QStringLiteral("Algorithmique"));
        const QImage ready = view.window->grabWindow();
        QVERIFY(ready.save(QStringLiteral("/tmp/views_b/guidelines-ready.png")));
        // The banner is rounded at all four corners: the dialog's sand shows there.
        QCOMPARE(test::roundedCorners(ready, sceneRect(view.item(QStringLiteral("guidelinesBanner"))), 16),
            QStringLiteral("1111"));

        view.click(accept);
        QTRY_VERIFY(!view.guidelinesShown());
        QTRY_COMPARE(view.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
        QCOMPARE(Json::parse(view.peer.lastRequest().body).at("examId"), Json("e1"));
        view.screen.navigator.pop();
        QTRY_VERIFY(!view.controller->joining());
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // Shown unless the setting is false, with the exam's title or "Examen" in its banner;
    // false starts the exam at once.
    void setting_data()
    {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QByteArray>("exam");
        QTest::addColumn<QString>("title");
        QTest::newRow("absent") << QString() << QByteArray(R"({"id":"e1","title":"Algorithmique","status":"new"})")
                                << QStringLiteral("Algorithmique");
        QTest::newRow("true, no title") << QStringLiteral("true") << QByteArray(R"({"id":"e1","status":"new"})")
                                        << QStringLiteral("Examen");
        QTest::newRow("true, null title")
            << QStringLiteral("true") << QByteArray(R"({"id":"e1","title":null,"status":"new"})")
            << QStringLiteral("Examen");
        QTest::newRow("false") << QStringLiteral("false")
                               << QByteArray(R"({"id":"e1","title":"Algorithmique","status":"new"})") << QString();
    }

    void setting()
    {
        QFETCH(QString, preference);
        QFETCH(QByteArray, exam);
        QFETCH(QString, title);
        EvaluationsView view(Json::array({ Json::parse(exam.toStdString()) }));
        QVERIFY(view.exposed);
        if (!preference.isEmpty())
            view.screen.client.preferences->setBool(
                QStringLiteral("show_pre_exam_checklist_pref"), preference == QLatin1String("true"));

        view.clickRow(0);
        if (title.isEmpty()) {
            QTRY_COMPARE(view.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
            QVERIFY(view.guidelines.titles.isEmpty());
            QVERIFY(!view.guidelinesShown());
            QCOMPARE(view.requests("/api/exam/start"), std::size_t(1));
            view.screen.navigator.pop();
            QTRY_VERIFY(!view.controller->joining());
        } else {
            QTRY_VERIFY(view.guidelinesShown());
            QCOMPARE(view.item(QStringLiteral("guidelinesExamTitle"))->property("text").toString(), title);
            QVERIFY(!view.controller->joining());
            view.click(QStringLiteral("cancelButton"));
            QTRY_VERIFY(!view.guidelinesShown());
            QCOMPARE(view.requests("/api/exam/start"), std::size_t(0));
        }
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }
};

KORVANE_TEST_MAIN(GuidelinesViewTest)
#include "guidelines_view_test.moc"
