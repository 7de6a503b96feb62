// The evaluations list, real view over its controller, offscreen: the status line, the state
// badges, the rows while a join runs, the join's popups, and the screen going away mid-join.
#include "evaluations_view_fixture.h"
#include "support/test_main.h"

#include <QDir>
#include <QtQml/qqmlextensionplugin.h>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::EvaluationsSetup;
using test::EvaluationsView;
using test::examSummary;
using test::PeerAnswer;
using test::sceneRect;

namespace {

const QString kJoining = QStringLiteral("Ouverture de l evaluation en cours...");

// The colour family of a colour by its hue: greys and blue-greys are "slate". A pale tint has
// little saturation left, so its hue is read whatever its saturation when asked.
QString family(const QColor& colour, bool ignoreSaturation = false)
{
    const QColor hsv = colour.toHsv();
    const int hue = hsv.hsvHue();
    if (hue < 0 || (!ignoreSaturation && hsv.hsvSaturation() < 60) || (hue >= 190 && hue < 250))
        return QStringLiteral("slate");
    if (hue < 12 || hue >= 340)
        return QStringLiteral("red");
    if (hue < 50)
        return QStringLiteral("amber");
    if (hue >= 90 && hue < 170)
        return QStringLiteral("green");
    return QStringLiteral("other");
}

// The colour most pixels of `area` have, and the darkest one.
std::pair<QColor, QColor> backgroundAndInk(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    QRgb darkest = qRgb(255, 255, 255);
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000;
            ++counts[pixel];
            if (qGray(pixel) < qGray(darkest))
                darkest = pixel;
        }
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return { QColor(common), QColor(darkest) };
}

// The texts drawn inside an item, in drawing order.
QStringList textsIn(QQuickItem* item)
{
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    if (qstrcmp(item->metaObject()->className(), "QQuickText") == 0)
        texts.append(item->property("text").toString());
    for (QQuickItem* child : item->childItems())
        texts += textsIn(child);
    return texts;
}

Json everyStatus()
{
    return Json::array({ examSummary("e1", "completed", { { "submissionId", "s1" } }), examSummary("e2", "ongoing"),
        examSummary("e3", "restricted"), examSummary("e4", "new"), examSummary("e5", nullptr),
        examSummary("e6", "archived"),
        examSummary("e7", "new",
            { { "title", "Algorithmique et structures de donnees" }, { "durationMinutes", 45 },
                { "scheduledStartTime", "2025-03-07T09:00:00" }, { "scheduledEndTime", "2025-03-07T10:30:00" } }) });
}

} // namespace

class EvaluationsViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(QDir().mkpath(QStringLiteral("/tmp/views_b"))); }

    // The banner's line says how many exams are shown (objects only) or what is under way; the
    // panel shows the ring, the rows or the empty state to match.
    void statusLine_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("settled");
        QTest::addColumn<int>("rows");

        QTest::newRow("none") << QByteArray("[]") << true << QString()
                              << QStringLiteral("Aucune evaluation disponible pour le moment.") << 0;
        QTest::newRow("one") << QByteArray(R"([{"id":"e1","title":"Reseaux","status":"new"}])") << true << QString()
                             << QStringLiteral("1 evaluation disponible.") << 1;
        QTest::newRow("many, other elements skipped")
            << QByteArray(R"([{"id":"e1"},5,{"id":"e2"},"x",null,{"id":"e3"},[]])") << true << QString()
            << QStringLiteral("3 evaluations disponibles.") << 3;
        QTest::newRow("loading") << QByteArray(R"([{"id":"e1"},{"id":"e2"}])") << false
                                 << QStringLiteral("Synchronisation des evaluations en cours...")
                                 << QStringLiteral("2 evaluations disponibles.") << 2;
    }

    void statusLine()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, withList);
        QFETCH(QString, first);
        QFETCH(QString, settled);
        QFETCH(int, rows);

        // A slow list keeps the screen loading long enough to be looked at.
        EvaluationsView view(Json::parse(list.toStdString()),
            EvaluationsSetup { .withList = withList, .listDelay = std::chrono::milliseconds(withList ? 0 : 4000) });
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        QQuickItem* ring = view.item(QStringLiteral("loadingRing"));
        QQuickItem* empty = view.item(QStringLiteral("emptyState"));
        QQuickItem* listView = view.item(QStringLiteral("examList"));
        QVERIFY(ring && empty && listView);
        if (!first.isEmpty()) {
            QVERIFY(view.controller->loading());
            QCOMPARE(view.headline(), first);
            QVERIFY(ring->isVisible());
            QVERIFY(!empty->isVisible());
            QVERIFY(!listView->isVisible());
        }

        QTRY_COMPARE(view.headline(), settled);
        QVERIFY(!view.item(QStringLiteral("headline"))->property("truncated").toBool());
        QVERIFY(!ring->isVisible());
        QCOMPARE(empty->isVisible(), rows == 0);
        if (rows == 0) {
            // The light bulb holds its question mark.
            QQuickItem* bulb = view.item(QStringLiteral("emptyStateIcon"));
            QVERIFY(bulb && bulb->property("valid").toBool());
            QCOMPARE(bulb->property("icon").toString(), QStringLiteral("bulb-question"));
        }
        QCOMPARE(listView->property("count").toInt(), rows);
        QCOMPARE(view.requests("/api/exams"), std::size_t(withList ? 0 : 1));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // Every state's label, written in its colour on a pale tint of it.
    void badge_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::newRow("completed") << 0 << QStringLiteral("Termine") << QStringLiteral("green");
        QTest::newRow("ongoing") << 1 << QStringLiteral("En cours") << QStringLiteral("amber");
        QTest::newRow("restricted") << 2 << QStringLiteral("Restreint") << QStringLiteral("red");
        QTest::newRow("new") << 3 << QStringLiteral("Disponible") << QStringLiteral("slate");
        QTest::newRow("no status") << 4 << QStringLiteral("Disponible") << QStringLiteral("slate");
        QTest::newRow("unknown status") << 5 << QStringLiteral("Disponible") << QStringLiteral("slate");
    }

    void badge()
    {
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        EvaluationsView view(everyStatus());
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        QQuickItem* shown = view.row(row);
        QVERIFY(shown);
        QQuickItem* badge = test::findItem(shown, QStringLiteral("stateBadge"));
        QQuickItem* text = test::findItem(shown, QStringLiteral("stateBadgeLabel"));
        QVERIFY(badge && text);
        QCOMPARE(text->property("text").toString(), label);
        QCOMPARE(family(text->property("color").value<QColor>()), colour);

        // Drawn so: the pill's fill is a pale tint of the family, its darkest pixels the label's.
        const QImage grab = view.window->grabWindow();
        const auto [fill, ink] = backgroundAndInk(grab, sceneRect(badge).toRect());
        QVERIFY2(fill.lightness() > 220, qPrintable(fill.name()));
        QVERIFY2(fill != QColor(Qt::white), "the pill has no tint");
        QCOMPARE(family(fill, true), colour);
        QCOMPARE(family(ink), colour);
        QVERIFY2(ink.lightness() < 130, qPrintable(ink.name()));
    }

    // The list with a row of every state, wide and compact, for the eye.
    void looksRight()
    {
        EvaluationsView view(everyStatus());
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        view.window->setHeight(900);
        QTRY_COMPARE(view.item(QStringLiteral("homeScreen"))->height(), 900.0);
        QTRY_VERIFY(view.row(6) && sceneRect(view.row(6)).bottom() < 880);
        QCOMPARE(view.headline(), QStringLiteral("7 evaluations disponibles."));
        // Chips for the length and the questions, and for the schedule only when there is one.
        QCOMPARE(textsIn(view.row(0)),
            QStringList({ QStringLiteral("Examen e1"), QStringLiteral("1h30"), QStringLiteral("12 questions"),
                QStringLiteral("Termine") }));
        QCOMPARE(textsIn(view.row(6)),
            QStringList({ QStringLiteral("Algorithmique et structures de donnees"), QStringLiteral("45 min"),
                QStringLiteral("12 questions"), QStringLiteral("07/03/2025 \u2022 09:00-10:30"),
                QStringLiteral("Disponible") }));
        QCOMPARE(test::unnamedControls(view.window->contentItem()), QStringList());
        QVERIFY(view.window->grabWindow().save(QStringLiteral("/tmp/views_b/evaluations.png")));
        view.window->setWidth(900);
        QTRY_COMPARE(view.item(QStringLiteral("homeScreen"))->width(), 900.0);
        QVERIFY(view.window->grabWindow().save(QStringLiteral("/tmp/views_b/evaluations-compact.png")));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // Tab walks a list longer than the view row by row, and the list scrolls to keep the
    // focused row in view, on the way down and on the way back up; past the last row Tab leaves
    // the list, and Shift+Tab comes back to that row.
    void focusedRowStaysInView()
    {
        Json list = Json::array();
        for (int i = 0; i < 30; ++i)
            list.push_back(examSummary("e" + std::to_string(i), "new"));
        EvaluationsView view(list);
        QVERIFY(view.exposed);
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        QQuickItem* examList = view.item(QStringLiteral("examList"));
        QTRY_VERIFY(view.row(0));
        QVERIFY(examList->property("contentHeight").toReal() > examList->height() * 2);
        view.row(0)->forceActiveFocus();
        const auto check = [&](int index) {
            QQuickItem* focused = view.window->activeFocusItem();
            QVERIFY2(focused == view.row(index),
                qPrintable(QStringLiteral("row %1: %2").arg(index).arg(focused ? focused->objectName() : QString())));
            const QRectF shown = sceneRect(examList);
            const QRectF row = sceneRect(focused);
            QVERIFY2(row.top() >= shown.top() - 0.5 && row.bottom() <= shown.bottom() + 0.5,
                qPrintable(QStringLiteral("row %1 at %2..%3, list %4..%5")
                               .arg(index)
                               .arg(row.top())
                               .arg(row.bottom())
                               .arg(shown.top())
                               .arg(shown.bottom())));
        };
        for (int index = 1; index < 30; ++index) {
            QTest::keyClick(view.window, Qt::Key_Tab);
            check(index);
            if (QTest::currentTestFailed())
                return;
        }
        QTest::keyClick(view.window, Qt::Key_Tab);
        QVERIFY(!examList->isAncestorOf(view.window->activeFocusItem()));
        QTest::keyClick(view.window, Qt::Key_Backtab, Qt::ShiftModifier);
        check(29);
        for (int index = 28; index >= 0; --index) {
            QTest::keyClick(view.window, Qt::Key_Backtab, Qt::ShiftModifier);
            check(index);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // While a join runs, and while its exam is open, no row can be clicked: neither a finished
    // exam's results nor another exam's rules open; nor can the back control, drawn disabled.
    // The rows and the back control come back when the exam closes.
    void joiningBlocksTheRows()
    {
        EvaluationsView view(Json::array({ examSummary("e1", "ongoing"),
            examSummary("e2", "completed", { { "submissionId", "s2" } }), examSummary("e3", "new") }));
        QVERIFY(view.exposed);
        view.answerStart(PeerAnswer {
            200, test::testData(u"exam_start").dump(), "application/json", {}, std::chrono::milliseconds(1500) });

        view.clickRow(0);
        QCOMPARE(view.headline(), kJoining);
        QTRY_COMPARE(view.requests("/api/exam/start"), std::size_t(1));
        for (int index = 0; index < 3; ++index)
            QVERIFY2(!view.row(index)->isEnabled(), qPrintable(QString::number(index)));
        view.clickRow(1);
        view.clickRow(2);
        QVERIFY(!view.item(QStringLiteral("backControl"))->isEnabled());
        view.click(QStringLiteral("backControl"));
        QVERIFY(!view.screen.navigator.history.contains(QStringLiteral("push ExamResults")));
        QVERIFY(!view.screen.navigator.history.contains(QStringLiteral("pop")));
        QVERIFY(view.guidelines.titles.isEmpty());
        QVERIFY(view.screen.dialogs.shown.isEmpty());

        QTRY_COMPARE(view.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
        QCOMPARE(view.headline(), kJoining);
        QVERIFY(!view.row(1)->isEnabled());
        view.clickRow(1);
        view.click(QStringLiteral("backControl"));
        QCOMPARE(view.screen.navigator.history, QStringList { QStringLiteral("push Exam") });

        view.screen.navigator.pop();
        QTRY_COMPARE(view.headline(), QStringLiteral("3 evaluations disponibles."));
        QTRY_VERIFY(view.row(1)->isEnabled());
        QCOMPARE(view.windowManager.calls,
            QStringList({ QStringLiteral("setFullScreen(true)"), QStringLiteral("setFullScreen(false)") }));
        QTRY_COMPARE(view.requests("/api/exams"), std::size_t(1));
        QCOMPARE(view.requests("/api/exam/start"), std::size_t(1));
        QVERIFY(view.item(QStringLiteral("backControl"))->isEnabled());
        view.clickRow(1);
        QCOMPARE(view.screen.navigator.history.constLast(), QStringLiteral("push ExamResults"));
        view.screen.navigator.pop();
        QTRY_COMPARE(view.requests("/api/exams"), std::size_t(2));
        view.click(QStringLiteral("backControl"));
        QCOMPARE(view.screen.navigator.history.constLast(), QStringLiteral("pop"));
        QCOMPARE(view.screen.navigator.history.count(QStringLiteral("pop")), 3);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // What the start request needs is checked before it is sent: an exam without a text
    // identifier, or a student without a text name or e-mail, gets the join popup and nothing
    // else, and the rows work again.
    void joinPopup_data()
    {
        QTest::addColumn<QByteArray>("exam");
        QTest::addColumn<QByteArray>("user");
        const QByteArray student = test::student().dump().c_str();
        QTest::newRow("no id") << QByteArray(R"({"title":"Reseaux","status":"ongoing"})") << student;
        QTest::newRow("numeric id") << QByteArray(R"({"id":7,"status":"ongoing"})") << student;
        QTest::newRow("null id") << QByteArray(R"({"id":null,"status":"ongoing"})") << student;
        QTest::newRow("no name") << QByteArray(R"({"id":"e1","status":"ongoing"})")
                                 << QByteArray(R"({"id":"u1","email":"eleve@korvane.test"})");
        QTest::newRow("null name") << QByteArray(R"({"id":"e1","status":"ongoing"})")
                                   << QByteArray(R"({"id":"u1","name":null,"email":"eleve@korvane.test"})");
        QTest::newRow("no e-mail") << QByteArray(R"({"id":"e1","status":"ongoing"})")
                                   << QByteArray(R"({"id":"u1","name":"Salma Benali"})");
        QTest::newRow("numeric e-mail") << QByteArray(R"({"id":"e1","status":"ongoing"})")
                                        << QByteArray(R"({"id":"u1","name":"Salma Benali","email":42})");
    }

    void joinPopup()
    {
        QFETCH(QByteArray, exam);
        QFETCH(QByteArray, user);
        EvaluationsView view(Json::array({ Json::parse(exam.toStdString()) }),
            EvaluationsSetup { .user = Json::parse(user.toStdString()) });
        QVERIFY(view.exposed);

        view.clickRow(0);
        QTRY_COMPARE(view.screen.dialogs.shown.size(), 1);
        const DialogRequest& popup = view.screen.dialogs.shown.constFirst();
        QCOMPARE(popup.title, QStringLiteral("Impossible de rejoindre"));
        QVERIFY(!popup.message.trimmed().isEmpty());
        QVERIFY2(!popup.message.contains(QStringLiteral("Exception: ")), qPrintable(popup.message));
        QCOMPARE(popup.icon, QStringLiteral("info-circle"));
        QCOMPARE(popup.tone, DialogRequest::Tone::Information);
        QCOMPARE(popup.actions.size(), std::size_t(1));
        QCOMPARE(popup.actions.front().label, QStringLiteral("OK"));
        QVERIFY(popup.dismissible);

        QTRY_COMPARE(view.headline(), QStringLiteral("1 evaluation disponible."));
        QVERIFY(view.row(0)->isEnabled());
        QVERIFY(view.windowManager.calls.isEmpty());
        QVERIFY(view.screen.navigator.history.isEmpty());
        QTest::qWait(200);
        QCOMPARE(view.requests("/api/exam/start"), std::size_t(0));

        // The student can try again at once: the same check, the same popup.
        view.clickRow(0);
        QTRY_COMPARE(view.screen.dialogs.shown.size(), 2);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The screen closes at each step of a join: nothing is shown afterwards, nothing navigated,
    // the window left as it was (out of full-screen again when the join had switched it on and
    // its exam had not opened yet), nothing more asked of the server, and nothing crashes.
    void closingDuringAJoin_data()
    {
        QTest::addColumn<QString>("moment");
        for (const char* moment : { "rules open", "virtualization report", "start request", "refused start",
                 "pause after full-screen", "exam open" })
            QTest::newRow(moment) << QString::fromLatin1(moment);
    }

    void closingDuringAJoin()
    {
        QFETCH(QString, moment);
        Timings timings = test::evaluationsTimings();
        if (moment == QLatin1String("pause after full-screen"))
            timings.fullScreenSettle = std::chrono::milliseconds(1500);
        EvaluationsView view(
            Json::array({ examSummary("e1", moment == QLatin1String("rules open") ? "new" : "ongoing") }),
            EvaluationsSetup { .timings = timings });
        QVERIFY(view.exposed);
        if (moment == QLatin1String("virtualization report"))
            view.host.answerDelay = std::chrono::milliseconds(1500);
        const std::chrono::milliseconds startDelay(
            moment == QLatin1String("start request") || moment == QLatin1String("refused start") ? 1500 : 0);
        view.answerStart(moment == QLatin1String("refused start")
                ? PeerAnswer { 403, R"({"error":"Examen ferme"})", "application/json", {}, startDelay }
                : PeerAnswer { 200, test::testData(u"exam_start").dump(), "application/json", {}, startDelay });

        view.clickRow(0);
        if (moment == QLatin1String("rules open"))
            QTRY_VERIFY(view.guidelinesShown());
        else if (moment == QLatin1String("virtualization report"))
            QTRY_COMPARE(view.host.calls, QStringList { QStringLiteral("getVirtualization") });
        else if (moment == QLatin1String("exam open"))
            QTRY_COMPARE(view.screen.navigator.stack, QStringList { QStringLiteral("Exam") });
        else if (moment.contains(QLatin1String("full-screen")))
            QTRY_COMPARE(view.windowManager.calls, QStringList { QStringLiteral("setFullScreen(true)") });
        else
            QTRY_COMPARE(view.requests("/api/exam/start"), std::size_t(1));

        const QStringList navigated = view.screen.navigator.history;
        const QStringList windowCalls = view.windowManager.calls;
        const std::size_t asked = view.peer.requests().size();
        view.closeScreen();

        if (moment == QLatin1String("rules open")) {
            // The rules outlive the screen beneath them; accepting them now starts nothing.
            QTRY_VERIFY(view.item(QStringLiteral("acceptButton"))->isEnabled());
            view.click(QStringLiteral("acceptButton"));
            QTRY_VERIFY(!view.guidelinesShown());
        } else if (moment == QLatin1String("exam open")) {
            view.screen.navigator.pop();
        }
        QTest::qWait(2000);
        QVERIFY(view.screen.dialogs.shown.isEmpty());
        QCOMPARE(view.screen.navigator.history,
            navigated + (moment == QLatin1String("exam open") ? QStringList { QStringLiteral("pop") } : QStringList()));
        QCOMPARE(view.windowManager.calls,
            windowCalls
                + (moment == QLatin1String("pause after full-screen")
                        ? QStringList { QStringLiteral("setFullScreen(false)") }
                        : QStringList()));
        if (moment != QLatin1String("virtualization report"))
            QCOMPARE(view.peer.requests().size(), asked);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }
};

KORVANE_TEST_MAIN(EvaluationsViewTest)
#include "evaluations_view_test.moc"
