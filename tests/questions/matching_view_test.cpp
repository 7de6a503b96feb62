// The matching question on screen: each left item takes a right item from its drop-down list,
// and taking one that another item holds exchanges their partners.
#include "answer_view_harness.h"
#include "support/test_main.h"

using korvane::Json;
using korvane::test::AnswerViewHarness;
using korvane::test::sceneRect;

namespace {

const char* const kThreePairs
    = R"json({"type":"matching","options":{"pairs":[{"left":"A","right":"x"},{"left":"B","right":"y"},{"left":"C","right":"z"}]}})json";

const QColor kIndigo(0x4F, 0x46, 0xE5);
const QColor kGreyBadge(0xF2, 0xF4, 0xF7);
const QColor kGreyBorder(0xD0, 0xD5, 0xDD);

// The matches as the views carry them, from an ordered map written as JSON text.
QString pairs(const char* matches)
{
    QString list;
    const Json parsed = Json::parse(matches);
    for (const auto& [left, right] : parsed.items())
        list += QStringLiteral(R"(%1{"left":%2,"right":%3})")
                    .arg(list.isEmpty() ? QString() : QStringLiteral(","), QString::fromStdString(Json(left).dump()),
                        QString::fromStdString(right.dump()));
    return QLatin1Char('[') + list + QLatin1Char(']');
}

QQuickItem* pair(const AnswerViewHarness& owner, int index)
{
    return owner.item(QStringLiteral("pair%1").arg(index));
}

QQuickItem* selector(const AnswerViewHarness& owner, int index)
{
    return owner.item(pair(owner, index), QStringLiteral("selector"));
}

// The entries the selector offers, in their order.
QStringList optionsOf(QQuickItem* combo)
{
    QStringList options;
    for (int i = 0; i < combo->property("count").toInt(); ++i) {
        QString text;
        QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
        options.append(text);
    }
    return options;
}

QStringList shown(const AnswerViewHarness& owner, int pairCount)
{
    QStringList values;
    for (int i = 0; i < pairCount; ++i)
        values.append(selector(owner, i)->property("displayText").toString());
    return values;
}

QString counter(const AnswerViewHarness& owner)
{
    return owner.item(QStringLiteral("counter"))->property("text").toString();
}

QColor badgeColour(const AnswerViewHarness& owner, int index)
{
    return owner.item(pair(owner, index), QStringLiteral("badge"))->property("color").value<QColor>();
}

QColor borderColour(QQuickItem* item)
{
    return item->property("border").value<QObject*>()->property("color").value<QColor>();
}

// Opens the row's list with a click and clicks its `occurrence`-th entry showing `right`.
bool choose(const AnswerViewHarness& owner, int row, const QString& right, int occurrence = 0)
{
    QQuickItem* combo = selector(owner, row);
    auto* popup = combo->property("popup").value<QObject*>();
    owner.click(combo);
    const QStringList options = optionsOf(combo);
    int index = -1;
    for (int i = 0, seen = 0; i < options.size() && index < 0; ++i) {
        if (options.at(i) == right && seen++ == occurrence)
            index = i;
    }
    QQuickItem* entry = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        entry = korvane::test::findItem(
            popup->property("contentItem").value<QQuickItem*>(), QStringLiteral("option%1").arg(index));
        return popup->property("opened").toBool() && entry && entry->isVisible();
    });
    if (!shown)
        return false;
    owner.click(entry);
    return QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); });
}

// The matches of the rows, given as the position of each row's partner in the offered order (-1
// for none), as the owner stores them.
QString byPosition(const QStringList& options, const QList<int>& positions, const QStringList& lefts)
{
    Json matches = Json::object();
    for (int row = 0; row < positions.size(); ++row) {
        if (positions.at(row) >= 0)
            matches[lefts.at(row).toStdString()] = options.at(positions.at(row)).toStdString();
    }
    return QString::fromStdString(matches.dump());
}

// Each row's partner as its position in the offered order, -1 for none.
QList<int> positionsShown(const AnswerViewHarness& owner, const QStringList& options, int pairCount)
{
    QList<int> positions;
    for (const QString& value : shown(owner, pairCount))
        positions.append(value.isEmpty() ? -1 : int(options.indexOf(value)));
    return positions;
}

// Presses the keys named in `sequence` ("Space Down Return", "Alt+Down"), one after the other.
void press(QWindow* window, const QString& sequence)
{
    static const QHash<QString, Qt::Key> keys { { QStringLiteral("Space"), Qt::Key_Space },
        { QStringLiteral("Return"), Qt::Key_Return }, { QStringLiteral("Enter"), Qt::Key_Enter },
        { QStringLiteral("Escape"), Qt::Key_Escape }, { QStringLiteral("Up"), Qt::Key_Up },
        { QStringLiteral("Down"), Qt::Key_Down }, { QStringLiteral("Home"), Qt::Key_Home },
        { QStringLiteral("End"), Qt::Key_End }, { QStringLiteral("Tab"), Qt::Key_Tab } };
    for (const QString& name : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool alt = name.startsWith(QLatin1String("Alt+"));
        QTest::keyClick(window, keys.value(alt ? name.mid(4) : name), alt ? Qt::AltModifier : Qt::NoModifier);
        QTest::qWait(10);
    }
}

} // namespace

class MatchingViewTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing chosen: 0/3, grey badges and borders, empty selectors offering every right text.
    void nothingChosen()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kThreePairs)), qPrintable(owner.view.warnings()));
        QCOMPARE(counter(owner), QStringLiteral("0/3"));
        QCOMPARE(shown(owner, 3), QStringList(3, QString()));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(badgeColour(owner, i), kGreyBadge);
            QCOMPARE(borderColour(pair(owner, i)), kGreyBorder);
            QStringList options = optionsOf(selector(owner, i));
            options.sort();
            QCOMPARE(options, (QStringList { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") }));
        }
        QVERIFY(!pair(owner, 3));

        // The item column takes five shares of eleven, the partner column six.
        const QRectF card = sceneRect(pair(owner, 0));
        const QRectF combo = sceneRect(selector(owner, 0));
        QVERIFY(std::abs((combo.left() - card.left() - 16) / (card.width() - 32) - 5.0 / 11) < 0.01);
        QVERIFY(std::abs(combo.right() - (card.right() - 16)) < 1);
        owner.settle();
        QCOMPARE(owner.reports(), QStringList {});

        // Opening a list and closing it without a choice reports nothing.
        auto* popup = selector(owner, 1)->property("popup").value<QObject*>();
        owner.click(selector(owner, 1));
        QTRY_VERIFY(popup->property("opened").toBool());
        owner.grab(QStringLiteral("matching_open.png"));
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(owner.reports(), QStringList {});
        QCOMPARE(shown(owner, 3), QStringList(3, QString()));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // A choice made in a selector, from a stored answer; the report is the whole map in the
    // order the matches were made.
    void choosing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("shownAfter");

        QTest::newRow("first match") << "" << 2 << "z" << pairs(R"({"C":"z"})") << QStringList { "", "", "z" };
        QTest::newRow("taking the partner of an item")
            << pairs(R"({"A":"x"})") << 1 << "x" << pairs(R"({"B":"x"})") << QStringList { "", "x", "" };
        QTest::newRow("exchanging partners") << pairs(R"({"A":"x","B":"y"})") << 1 << "x"
                                             << pairs(R"({"A":"y","B":"x"})") << QStringList { "y", "x", "" };
        QTest::newRow("the partner it has")
            << pairs(R"({"A":"x"})") << 0 << "x" << pairs(R"({"A":"x"})") << QStringList { "x", "", "" };
        QTest::newRow("changing a partner keeps its place")
            << pairs(R"({"A":"x","B":"y"})") << 0 << "z" << pairs(R"({"A":"z","B":"y"})")
            << QStringList { "z", "y", "" };
    }

    void choosing()
    {
        QFETCH(QString, stored);
        QFETCH(int, row);
        QFETCH(QString, right);
        QFETCH(QString, report);
        QFETCH(QStringList, shownAfter);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kThreePairs), stored), qPrintable(owner.view.warnings()));
        const QStringList options = optionsOf(selector(owner, 0));

        QVERIFY(choose(owner, row, right));
        QCOMPARE(owner.reports(), QStringList { report });
        QCOMPARE(shown(owner, 3), shownAfter);
        const auto matched = Json::parse(report.toStdString());
        QCOMPARE(counter(owner), QStringLiteral("%1/3").arg(matched.size()));
        for (int i = 0; i < 3; ++i) {
            const bool has = !shownAfter.at(i).isEmpty();
            QCOMPARE(badgeColour(owner, i), has ? kIndigo : kGreyBadge);
            QCOMPARE(borderColour(pair(owner, i)), has ? kIndigo : kGreyBorder);
            QCOMPARE(borderColour(selector(owner, i)->property("background").value<QQuickItem*>()) == kIndigo,
                has || selector(owner, i)->hasActiveFocus());
        }
        // The right items keep their shuffled order for the life of the view.
        QCOMPARE(optionsOf(selector(owner, 0)), options);
        owner.grab(
            QStringLiteral("matching_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // A row's selector by the keyboard alone: its list opens on the current partner (the first
    // entry when there is none), the arrows move within it, Return or Space picks, Escape closes
    // without a change, and the keys go back to the selector. Positions count in the offered order.
    void keyboard_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<bool>("reports");

        const QList<int> none { -1, -1, -1 };
        QTest::newRow("Return picks the first entry of an empty row")
            << none << 0 << "Space Return" << QList { 0, -1, -1 } << true;
        QTest::newRow("Enter picks as Return does") << none << 1 << "Space Down Enter" << QList { -1, 1, -1 } << true;
        QTest::newRow("Space picks") << none << 2 << "Space Down Space" << QList { -1, -1, 1 } << true;
        QTest::newRow("Down stops at the last entry")
            << none << 0 << "Space Down Down Down Down Return" << QList { 2, -1, -1 } << true;
        QTest::newRow("Up stops at the first entry")
            << none << 0 << "Space Down Up Up Return" << QList { 0, -1, -1 } << true;
        QTest::newRow("End and Home") << none << 0 << "Space End Return" << QList { 2, -1, -1 } << true;
        QTest::newRow("the list opens on the current partner")
            << QList { 1, -1, -1 } << 0 << "Space Down Return" << QList { 2, -1, -1 } << true;
        QTest::newRow("Return at once keeps the partner")
            << QList { 2, 0, -1 } << 0 << "Space Return" << QList { 2, 0, -1 } << true;
        QTest::newRow("Escape closes without a change")
            << QList { 1, -1, -1 } << 0 << "Space Down Escape" << QList { 1, -1, -1 } << false;
        QTest::newRow("Escape on an empty row") << none << 1 << "Space Escape" << none << false;
        QTest::newRow("Alt+Down opens the list") << none << 1 << "Alt+Down Down Return" << QList { -1, 1, -1 } << true;
        QTest::newRow("an arrow on the closed selector opens it, changing nothing")
            << QList { 0, -1, -1 } << 0 << "Down Escape" << QList { 0, -1, -1 } << false;
        QTest::newRow("and picks from there")
            << QList { 0, -1, -1 } << 0 << "Down Down Return" << QList { 1, -1, -1 } << true;
        QTest::newRow("taking a held entry exchanges partners")
            << QList { 0, 1, -1 } << 1 << "Space Up Return" << QList { 1, 0, -1 } << true;
        QTest::newRow("taking a held entry from an empty row")
            << QList { 0, -1, -1 } << 2 << "Space Return" << QList { -1, -1, 0 } << true;
        QTest::newRow("Tab closes the list without a change") << none << 0 << "Space Down Tab" << none << false;
    }

    void keyboard()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QList<int>, after);
        QFETCH(bool, reports);
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kThreePairs)), qPrintable(owner.view.warnings()));
        const QStringList lefts { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
        const QStringList options = optionsOf(selector(owner, 0));
        owner.store(byPosition(options, before, lefts));
        QCOMPARE(positionsShown(owner, options, 3), before);
        QQuickWindow* window = owner.view.window;
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        owner.item(QStringLiteral("focusBefore"))->forceActiveFocus();
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* combo = selector(owner, row);
        QTRY_VERIFY(combo->hasActiveFocus());
        auto* popup = combo->property("popup").value<QObject*>();

        press(window, keys);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(positionsShown(owner, options, 3), after);
        QCOMPARE(owner.reports().size(), reports ? 1 : 0);
        if (reports)
            QCOMPARE(Json::parse(owner.reports().constFirst().toStdString()).size(), size_t(3 - after.count(-1)));
        QTRY_VERIFY(combo->hasActiveFocus());
        QVERIFY2(owner.view.console.warnings.isEmpty(), qPrintable(owner.view.warnings()));
    }

    // While its list is open the entry reached holds the focus, so a screen reader reads it; after
    // a pick Tab goes on to the next row's selector; the selector is named by its item and
    // described by its partner.
    void keyboardFocusAndNames()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kThreePairs)), qPrintable(owner.view.warnings()));
        const QStringList options = optionsOf(selector(owner, 0));
        QQuickWindow* window = owner.view.window;
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        owner.item(QStringLiteral("focusBefore"))->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* combo = selector(owner, 0);
        QTRY_VERIFY(combo->hasActiveFocus());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("A"));
        QCOMPARE(accessible->text(QAccessible::Description), QString());

        auto* popup = combo->property("popup").value<QObject*>();
        press(window, QStringLiteral("Space Down"));
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem* focused = window->activeFocusItem();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), QStringLiteral("option1"));
        QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(focused);
        QVERIFY(entry && entry->state().focused);
        QCOMPARE(entry->text(QAccessible::Name), options.at(1));
        owner.grab(QStringLiteral("matching_keyboard_open.png"));

        press(window, QStringLiteral("Return"));
        QTRY_VERIFY(combo->hasActiveFocus());
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("A"));
        QCOMPARE(accessible->text(QAccessible::Description), options.at(1));
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(selector(owner, 1)->hasActiveFocus());
        QCOMPARE(owner.reports().size(), 1);
    }

    // The same right text twice is offered twice, and held by one item at a time.
    void duplicateRightTexts()
    {
        AnswerViewHarness owner;
        QVERIFY2(
            owner.open(Json::parse(
                R"json({"type":"matching","options":{"pairs":[{"left":"A","right":"x"},{"left":"B","right":"x"},{"left":"C","right":"y"}]}})json")),
            qPrintable(owner.view.warnings()));
        QCOMPARE(optionsOf(selector(owner, 0)).count(QStringLiteral("x")), 2);
        QVERIFY(choose(owner, 0, QStringLiteral("x")));
        QVERIFY(choose(owner, 1, QStringLiteral("x"), 1));
        QCOMPARE(owner.reports(), (QStringList { pairs(R"({"A":"x"})"), pairs(R"({"B":"x"})") }));
        QCOMPARE(shown(owner, 3), (QStringList { "", "x", "" }));
    }

    // Markup is shown formatted and stored raw; a stored partner that is not offered shows as
    // an empty selector and still counts as a match until the student changes it.
    void markupAndUnknownPartners()
    {
        AnswerViewHarness owner;
        QVERIFY2(
            owner.open(
                Json::parse(
                    R"json({"type":"matching","options":{"pairs":[{"left":"<b>Paris</b>","right":"<i>France</i>"},{"left":"Rome","right":"Italie"}]}})json"),
                pairs(R"({"Rome":"Espagne"})")),
            qPrintable(owner.view.warnings()));
        QVERIFY(owner.item(pair(owner, 0), QStringLiteral("leftText"))->property("markup").toBool());
        QCOMPARE(shown(owner, 2), (QStringList { "", "" }));
        QCOMPARE(counter(owner), QStringLiteral("1/2"));

        QVERIFY(choose(owner, 0, QStringLiteral("<i>France</i>")));
        QCOMPARE(owner.reports(), QStringList { pairs(R"({"Rome":"Espagne","<b>Paris</b>":"<i>France</i>"})") });
        QVERIFY(owner.item(selector(owner, 0), QStringLiteral("selectorValue"))->property("markup").toBool());
        QCOMPARE(counter(owner), QStringLiteral("2/2"));
    }

    // A stored answer changed by other means replaces the view's matches; what the view itself
    // reported, passed back, changes nothing.
    void storedAnswerChangedElsewhere()
    {
        AnswerViewHarness owner;
        QVERIFY2(owner.open(Json::parse(kThreePairs)), qPrintable(owner.view.warnings()));
        QVERIFY(choose(owner, 0, QStringLiteral("y")));
        QCOMPARE(shown(owner, 3), (QStringList { "y", "", "" }));

        owner.store(pairs(R"({"C":"z","A":"x"})"));
        QCOMPARE(shown(owner, 3), (QStringList { "x", "", "z" }));
        QCOMPARE(counter(owner), QStringLiteral("2/3"));
        QVERIFY(choose(owner, 1, QStringLiteral("z")));
        QCOMPARE(owner.reports().constLast(), pairs(R"({"A":"x","B":"z"})"));
        QCOMPARE(owner.reports().size(), 2);
    }

    // Left texts that look like whole numbers keep the order of the matches, stored and reported.
    void numericLeftTexts()
    {
        AnswerViewHarness owner;
        QVERIFY2(
            owner.open(
                Json::parse(
                    R"json({"type":"matching","options":{"pairs":[{"left":"1","right":"un"},{"left":"10","right":"dix"},{"left":"2","right":"deux"}]}})json"),
                pairs(R"({"10":"dix","1":"un"})")),
            qPrintable(owner.view.warnings()));
        QCOMPARE(shown(owner, 3), (QStringList { "un", "dix", "" }));
        QVERIFY(choose(owner, 2, QStringLiteral("deux")));
        QCOMPARE(owner.reports(), QStringList { pairs(R"({"10":"dix","1":"un","2":"deux"})") });
    }
};

KORVANE_TEST_MAIN(MatchingViewTest)
#include "matching_view_test.moc"
