/*
 * Builds small QML windows around CustomTitleBar and DraggableWindow, drives them with mouse
 * events and judges them by item properties, by pixels of a grabbed frame and by the calls a fake
 * window manager records. Parts are reached by objectName, so those names are a contract with the
 * QML. The fake is shared by all tests: it is reset and handed to WindowControls before each test
 * or data row, and withdrawn after it. Positions and pixels count only once the window is exposed,
 * so show() is checked first. Tests that show a window end by requiring that QML gave no warning.
 */
#include "platform/fakes/fake_window_manager.h"
#include "support/test_main.h"
#include "widget_test_support.h"
#include "widgets/icons/app_icon.h"
#include "widgets/window/window_controls.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::FakeWindowManager;
using korvane::WindowControls;
using korvane::test::countPixels;
using korvane::test::findItem;
using korvane::test::QmlView;
using korvane::test::sceneRect;

namespace {

// Used both in the QML source and in the expected positions, so the two cannot drift apart.
constexpr int kWidth = 600;
// The window's colour behind the bar, and the zero level from which inkOf measures darkness.
const QColor kPage(0xF4, 0xF1, 0xEA);

// `properties` is pasted as it is into the body of the bar, so several of them need semicolons
// between them, and an empty string gives a bare bar. It is filled in last, so a "%1" inside it
// would not be replaced by a later arg().
QByteArray titleBarWindow(const QString& properties)
{
    return QStringLiteral(R"(
import QtQuick
import Korvane.Widgets

Window {
    width: %1
    height: 40
    color: "%2"
    CustomTitleBar {
        objectName: "bar"
        width: parent.width
        %3
    }
}
)")
        .arg(kWidth)
        .arg(kPage.name())
        .arg(properties)
        .toUtf8();
}

// A screen without a page bar: its content wrapped under the title bar.
const char* const kWrappedScreenQml = R"(
import QtQuick
import Korvane.Widgets

Window {
    width: 500
    height: 300
    DraggableWindow {
        objectName: "wrapper"
        anchors.fill: parent
        title: "Korvane - Student Hub"
        backgroundColor: "#F4F1EA"
        showLogo: true
        heroLogo: true
        Rectangle {
            objectName: "content"
            color: "#101828"
        }
    }
}
)";

// Where a glyph is drawn in a button, and how much ink a line through its middle crosses: along
// the middle row, and down the middle column (in units of darkness against the page, 255 a pixel).
struct Ink {
    // Stays a null rectangle when nothing was drawn; callers test isEmpty() before they trust the
    // sums.
    QRect bounds;
    int acrossRow = 0;
    int acrossColumn = 0;
};

// Works in two passes: the first finds the glyph's bounds, the second adds up the ink along the
// lines through their centre. Window coordinates serve directly as image pixels, which holds at a
// device pixel ratio of 1. The button must lie inside the frame and have a plain kPage background,
// or the background itself would count as ink.
Ink inkOf(const QImage& frame, const QRect& button)
{
    // Clamped at zero, so a pixel lighter than the page adds nothing instead of cancelling ink
    // elsewhere on the line.
    const auto darkness = [&](int x, int y) { return std::max(0, qGray(kPage.rgb()) - qGray(frame.pixel(x, y))); };
    Ink ink;
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            // The page has a grey value of 240, so a pixel widens the bounds only when its grey is
            // below 216. Fainter edge pixels stay out of the bounds but still count in the sums
            // below. Uniting with a null rectangle gives the other one, so the first pixel found
            // starts the bounds.
            if (darkness(x, y) > 24)
                ink.bounds |= QRect(x, y, 1, 1);
        }
    }
    // Without ink there is no centre to measure through, so both sums stay 0.
    if (ink.bounds.isEmpty())
        return ink;
    // The lines run over the whole button and not just the bounds, so the soft edges of a stroke
    // are weighed too.
    const QPoint middle = ink.bounds.center();
    for (int x = button.left(); x <= button.right(); ++x)
        ink.acrossRow += darkness(x, middle.y());
    for (int y = button.top(); y <= button.bottom(); ++y)
        ink.acrossColumn += darkness(middle.x(), y);
    return ink;
}

// In window coordinates, as QTest's mouse functions expect them.
QPoint centreOf(const QQuickItem* item)
{
    return sceneRect(item).center().toPoint();
}

} // namespace

class WindowChromeTest : public QObject {
    Q_OBJECT

private:
    // A member, so it outlives the views that the tests create on their stack and the pointer held
    // by WindowControls stays good until cleanup().
    FakeWindowManager _windowManager;

private slots:
    void initTestCase() { QGuiApplication::setFont(QFont(QStringLiteral("Inter"))); }

    // Qt Test runs this before each data row as well, so no row sees the calls or the maximised
    // state left by the one before.
    void init()
    {
        // Assigned in place: the object keeps its address while its recorded calls and its state
        // start afresh.
        _windowManager = {};
        WindowControls::setWindowManager(&_windowManager);
    }

    // Withdraws the pointer so that WindowControls does not keep it once the fixture is gone.
    void cleanup() { WindowControls::setWindowManager(nullptr); }

    // The splash screen's bar: nothing but the buttons, which sit at the right end, 46 × 40 each.
    void withoutTitleAndLogoOnlyTheButtons()
    {
        QmlView view(titleBarWindow(QString()));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* bar = findItem(view.window->contentItem(), QStringLiteral("bar"));
        QCOMPARE(bar->height(), 40.0);

        // From left to right; the index gives the expected position below.
        const QStringList names { QStringLiteral("minimizeButton"), QStringLiteral("maximizeButton"),
            QStringLiteral("closeButton") };
        for (int i = 0; i < 3; ++i) {
            auto* button = findItem(bar, names.at(i));
            QVERIFY(button);
            // The left edges count back from the right end of the bar: 600 - 138 = 462, then 508,
            // then 554.
            QCOMPARE(sceneRect(button), QRectF(kWidth - (3 - i) * 46, 0, 46, 40));
        }

        const QImage frame = view.window->grabWindow();
        const QRect lead(0, 0, kWidth - 3 * 46, 40);
        // With a tolerance of 0, all 462 x 40 = 18480 pixels must be exactly the page colour, so
        // even a faint trace of a logo, a title or a border fails.
        QCOMPARE(countPixels(frame, lead, kPage, 0), lead.width() * lead.height());
        const QRect buttons(kWidth - 3 * 46, 0, 3 * 46, 40);
        // Fewer than 138 x 40 = 5520 page-coloured pixels means that something is drawn over the
        // buttons; which glyph it is, glyphs() checks.
        QVERIFY2(countPixels(frame, buttons, kPage, 0) < buttons.width() * buttons.height(), "the glyphs are drawn");
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    void leadingPart_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<bool>("title");

        // Ends in a semicolon so that another property can follow on the same line of QML.
        const QString title = QStringLiteral("title: \"Korvane - Student Hub\"; ");
        QTest::newRow("logo and title") << title + QStringLiteral("showLogo: true; heroLogo: true") << true << true;
        QTest::newRow("logo alone") << QStringLiteral("showLogo: true") << true << false;
        QTest::newRow("title alone") << title + QStringLiteral("showLogo: false") << false << true;
    }

    void leadingPart()
    {
        QFETCH(QString, properties);
        QFETCH(bool, logo);
        QFETCH(bool, title);

        QmlView view(titleBarWindow(properties));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* bar = findItem(view.window->contentItem(), QStringLiteral("bar"));
        // The logo and the title are looked up in each row, also where they should not show: they
        // are expected to exist and be hidden, not to be missing.
        auto* logoItem = findItem(bar, QStringLiteral("logo"));
        auto* titleItem = findItem(bar, QStringLiteral("title"));
        QCOMPARE(logoItem->isVisible(), logo);
        QCOMPARE(titleItem->isVisible(), title);
        if (title) {
            QCOMPARE(titleItem->property("text").toString(), QStringLiteral("Korvane - Student Hub"));
            // Vertically centred, starting at the logo's right or at the bar's left margin.
            const QRectF rect = sceneRect(titleItem);
            // The bar is 40 high, so its middle is at 20; the title may be off by one pixel.
            QVERIFY(qAbs(rect.center().y() - 20) <= 1);
            QVERIFY(rect.left() >= (logo ? sceneRect(logoItem).right() : 0));
        }
        if (logo) {
            QCOMPARE(logoItem->height(), 22.0);
            QCOMPARE(sceneRect(logoItem).center().y(), 20.0);
            // The bundled logo, loaded and kept in its own proportions (770 x 280).
            QCOMPARE(logoItem->property("status").toInt(), 1);
            // 22 x 770 / 280 = 60.5: the width follows from the height and is not rounded to whole
            // pixels.
            QCOMPARE(logoItem->width(), 22.0 * 770 / 280);
        }
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // Each button asks the window manager for its action; the maximise button asks first, then
    // asks for the opposite state.
    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("maximizedAfter");

        // `calls` is the whole expected log in order, so an extra question to the window manager
        // fails a row just as a missing action does.
        QTest::newRow("minimise") << "minimizeButton" << false << QStringList { "minimize" } << false;
        QTest::newRow("maximise a restored window")
            << "maximizeButton" << false << QStringList { "isMaximized", "maximize" } << true;
        QTest::newRow("restore a maximised window")
            << "maximizeButton" << true << QStringList { "isMaximized", "restore" } << false;
        QTest::newRow("close, without confirmation") << "closeButton" << false << QStringList { "close" } << false;
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(bool, maximized);
        QFETCH(QStringList, calls);
        QFETCH(bool, maximizedAfter);

        // Set before the view is built, so the bar comes up over a window that is already in this
        // state.
        _windowManager.maximized = maximized;
        QmlView view(titleBarWindow(QStringLiteral("title: \"Korvane - Student Hub\"; showLogo: true")));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* item = findItem(view.window->contentItem(), button);
        const QString glyphBefore = findItem(item, QStringLiteral("glyph"))->property("text").toString();

        QTest::mouseClick(view.window, Qt::LeftButton, {}, centreOf(item));
        // The first request must be there as soon as the click returns; only what follows it may
        // take a turn of the event loop. value(0) gives an empty string for an empty list, so a
        // click without effect fails the comparison instead of asserting.
        QCOMPARE(_windowManager.calls.value(0), calls.constFirst());
        QTRY_COMPARE(_windowManager.calls, calls);
        QTRY_COMPARE(_windowManager.maximized, maximizedAfter);
        // The button keeps its glyph when the window changes state: maximising does not swap the
        // square for another sign.
        QCOMPARE(findItem(item, QStringLiteral("glyph"))->property("text").toString(), glyphBefore);
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    void glyphs()
    {
        // The window is never shown here, since only item properties are read and no pixels or
        // mouse positions.
        QmlView view(titleBarWindow(QString()));
        QVERIFY(view.window);
        const QList<QPair<QString, QString>> expected { { QStringLiteral("minimizeButton"),
                                                            QStringLiteral("window-minimize") },
            { QStringLiteral("maximizeButton"), QStringLiteral("square") },
            { QStringLiteral("closeButton"), QStringLiteral("x") } };
        // Runs parallel to `expected`: entry i belongs to the button at index i, so both lists
        // must change together.
        const QList<char16_t> codePoints { 0xE921, 0xE922, 0xE8BB };
        // Asks the font database itself, so the expectation does not rest on the answer of
        // WindowControls::hasIconFont().
        const bool hasFont = QFontDatabase::families().contains(QStringLiteral("Segoe Fluent Icons"));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            auto* button = findItem(view.window->contentItem(), expected.at(i).first);
            auto* glyph = findItem(button, QStringLiteral("glyph"));
            auto* fallback = qobject_cast<korvane::AppIcon*>(findItem(button, QStringLiteral("fallbackGlyph")));
            // The button carries its code point with or without the font; only the text item
            // inside it depends on the font.
            QCOMPARE(button->property("glyph").toString(), QString(QChar(codePoints.at(i))));
            // Without the font the hidden glyph holds nothing to lay out.
            QCOMPARE(glyph->property("text").toString(), hasFont ? QString(QChar(codePoints.at(i))) : QString());
            QCOMPARE(glyph->property("font").value<QFont>().family(), QStringLiteral("Segoe Fluent Icons"));
            QCOMPARE(fallback->icon(), expected.at(i).second);
            QVERIFY(fallback->valid());
            // Together with the next check this requires exactly one of the two glyphs to show,
            // never both and never neither.
            QCOMPARE(glyph->isVisible(), hasFont);
            QCOMPARE(fallback->isVisible(), !hasFont);
        }
    }

    // Without the Windows icon font, the stand-in glyphs match as the font's do: the maximise
    // square spans what the minimise line spans, and its sides are drawn as heavy as that line.
    void standInGlyphsShareOneWeight()
    {
        if (WindowControls::hasIconFont())
            QSKIP("the machine has the Windows icon font: the stand-ins are not shown");
        QmlView view(titleBarWindow(QString()));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        const QImage frame = view.window->grabWindow();
        // Measures all glyphs in the one frame grabbed above, so their weights are comparable.
        const auto glyphOf = [&](const char* name) {
            return inkOf(frame, sceneRect(findItem(view.window->contentItem(), QLatin1String(name))).toRect());
        };
        // The column through the minimise line crosses its one stroke, while the row through the
        // square crosses both upright sides, so half of that row stands for one side. If the line
        // weighs 200, a row of 460 gives 230, and 30 x 5 = 150 passes; a row of 500 gives 250, and
        // 50 x 5 = 250 fails.
        const Ink minimise = glyphOf("minimizeButton");
        const Ink maximise = glyphOf("maximizeButton");
        const Ink close = glyphOf("closeButton");
        // Checked first because blank glyphs would satisfy the comparisons below: all their widths
        // and sums would be 0.
        QVERIFY(!minimise.bounds.isEmpty() && !maximise.bounds.isEmpty() && !close.bounds.isEmpty());
        // An upper limit only: the square may be one pixel wider than the wider of the other two
        // glyphs.
        QVERIFY2(maximise.bounds.width() <= std::max(minimise.bounds.width(), close.bounds.width()) + 1,
            qPrintable(QStringLiteral("the square is %1 wide").arg(maximise.bounds.width())));
        // A side of the square, across: the ink of the line across, within a fifth.
        QVERIFY2(std::abs(maximise.acrossRow / 2 - minimise.acrossColumn) * 5 <= minimise.acrossColumn,
            qPrintable(QStringLiteral("a side weighs %1, the line %2")
                           .arg(maximise.acrossRow / 2)
                           .arg(minimise.acrossColumn)));
        // Four times as large, to look at the strokes.
        const QRect buttons(kWidth - 3 * 46, 0, 3 * 46, 40);
        // Writes nothing unless KORVANE_SCREENSHOT_DIR is set. The default scaling does not
        // smooth, so each pixel becomes a sharp 4 x 4 block and the picture measures 552 x 160.
        korvane::test::saveScreenshot(
            frame.copy(buttons).scaled(buttons.size() * 4), QStringLiteral("title-bar-buttons.png"));
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // Press and move anywhere outside the buttons starts a native move, once per press; a click or a
    // double click asks for nothing.
    void pointerOnTheBar_data()
    {
        QTest::addColumn<QString>("properties");
        // One of "drag", "click" or "double click"; pointerOnTheBar() treats whatever is not one
        // of the first two as a double click.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("calls");

        const QString splash;
        const QString page
            = QStringLiteral("title: \"Korvane - Student Hub\"; showLogo: true; backgroundColor: \"white\"");
        QTest::newRow("drag on an empty bar") << splash << "drag" << QStringList { "startDragging" };
        QTest::newRow("drag on the title") << page << "drag" << QStringList { "startDragging" };
        QTest::newRow("click") << page << "click" << QStringList {};
        QTest::newRow("double click, empty bar") << splash << "double click" << QStringList {};
        QTest::newRow("double click on the title") << page << "double click" << QStringList {};
    }

    void pointerOnTheBar()
    {
        QFETCH(QString, properties);
        QFETCH(QString, gesture);
        QFETCH(QStringList, calls);

        QmlView view(titleBarWindow(properties));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        // At half the height of the bar and far to the left of the buttons, which begin at 462.
        const QPoint start(120, 20);
        if (gesture == QLatin1String("drag")) {
            QTest::mousePress(view.window, Qt::LeftButton, {}, start);
            // Five moves within one press, from (128, 22) to (160, 30), where the button is
            // released. A bar that asked again on each move would record more than the one
            // expected call.
            for (int step = 1; step <= 5; ++step)
                QTest::mouseMove(view.window, start + QPoint(8 * step, 2 * step));
            QTest::mouseRelease(view.window, Qt::LeftButton, {}, start + QPoint(40, 10));
        } else if (gesture == QLatin1String("click")) {
            QTest::mouseClick(view.window, Qt::LeftButton, {}, start);
        } else {
            QTest::mouseDClick(view.window, Qt::LeftButton, {}, start);
        }
        // Lets requests still in the queue arrive before the log is read. Retrying the comparison
        // would not do for the rows that expect no call, as an empty list would match at once.
        QCoreApplication::processEvents();
        QCOMPARE(_windowManager.calls, calls);
        // The fake starts out restored, so this also shows that a double click does not maximise
        // the window.
        QCOMPARE(_windowManager.maximized, false);
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // Close turns red with a white glyph; the others turn light grey and keep their glyph colour.
    void hover_data()
    {
        QTest::addColumn<QString>("button");
        // An invalid colour makes hover() expect some light grey instead of an exact value.
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("whiteGlyph");
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("close") << "closeButton" << QColor(0xE8, 0x11, 0x23) << true
                               << QStringLiteral("title_bar_close_hovered.png");
        QTest::newRow("minimise") << "minimizeButton" << QColor() << false << QString();
        QTest::newRow("maximise") << "maximizeButton" << QColor() << false << QString();
    }

    void hover()
    {
        QFETCH(QString, button);
        QFETCH(QColor, background);
        QFETCH(bool, whiteGlyph);
        QFETCH(QString, screenshot);

        // The bar is white here, so the translucent hover grey is measured over a known colour.
        QmlView view(titleBarWindow(QStringLiteral(
            "title: \"Korvane - Student Hub\"; showLogo: true; heroLogo: true; backgroundColor: \"white\"")));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* item = findItem(view.window->contentItem(), button);
        auto* fallback = qobject_cast<korvane::AppIcon*>(findItem(item, QStringLiteral("fallbackGlyph")));
        // Read before the pointer moves, as the reference for the buttons that must keep their
        // glyph colour.
        const QColor restingGlyph = fallback->color();
        const QRect area = sceneRect(item).toRect();
        const QImage resting = view.window->grabWindow();
        // All 16 pixels of the button's top left corner are pure white, which shows that the
        // button is not hovered at the start and that `resting` is a valid picture to return to.
        QCOMPARE(countPixels(resting, QRect(area.topLeft(), QSize(4, 4)), Qt::white, 0), 16);

        QTest::mouseMove(view.window, area.center());
        // Hovering takes effect through the event loop, so the frame is grabbed only after the
        // button reports it.
        QTRY_VERIFY(item->property("_isHovered").toBool());
        const QImage hovered = view.window->grabWindow();
        if (!screenshot.isEmpty())
            korvane::test::saveScreenshot(hovered, screenshot);

        // Two pixels in from the button's corner, far from the glyph in its middle, so only the
        // background is sampled.
        const QRgb corner = hovered.pixel(area.topLeft() + QPoint(2, 2));
        if (background.isValid()) {
            QVERIFY(korvane::test::closeTo(corner, background.rgb(), 0));
        } else {
            // A light translucent grey over the white bar.
            QVERIFY(qRed(corner) == qGreen(corner) && qGreen(corner) == qBlue(corner));
            // The three channels were just found equal, so red alone can stand for the grey level.
            QVERIFY2(qRed(corner) >= 215 && qRed(corner) <= 245, qPrintable(QString::number(qRed(corner))));
        }
        // The glyph's own pixels: light on the red close button, dark on the grey of the others.
        const QRect glyphArea(area.center() - QPoint(8, 8), QSize(16, 16));
        // The thresholds keep the red background out of both counts: with green 17 and blue 35 it
        // is not light, and with red 232 it is not dark. The light grey of the other buttons does
        // count as light, which is why only their dark pixels are checked.
        int light = 0;
        int dark = 0;
        for (int y = glyphArea.top(); y <= glyphArea.bottom(); ++y) {
            for (int x = glyphArea.left(); x <= glyphArea.right(); ++x) {
                const QRgb p = hovered.pixel(x, y);
                light += (qGreen(p) >= 200 && qBlue(p) >= 200) ? 1 : 0;
                dark += (qRed(p) < 160 && qGreen(p) < 160) ? 1 : 0;
            }
        }
        if (whiteGlyph) {
            QCOMPARE(fallback->color(), QColor(Qt::white));
            // At least six light pixels prove that the glyph is drawn, and no dark one may remain
            // from its resting colour.
            QVERIFY2(light >= 6 && dark == 0, qPrintable(QStringLiteral("%1 light, %2 dark").arg(light).arg(dark)));
        } else {
            QCOMPARE(fallback->color(), restingGlyph);
            QVERIFY2(dark >= 4, qPrintable(QStringLiteral("%1 light, %2 dark").arg(light).arg(dark)));
        }

        // Leaving clears the state and the bar looks as before.
        QTest::mouseMove(view.window, QPoint(200, 20));
        QTRY_VERIFY(!item->property("_isHovered").toBool());
        // Compares the entire window pixel by pixel, so a trace of the hover left anywhere fails,
        // not just one on this button.
        QCOMPARE(view.window->grabWindow(), resting);
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    void withoutWindowManagerNothingHappens()
    {
        // Undoes what init() set up. The fake itself still exists, so its empty log at the end
        // shows that no request found its way to it.
        WindowControls::setWindowManager(nullptr);
        QmlView view(titleBarWindow(QString()));
        QVERIFY(view.window);
        QVERIFY(view.show());
        for (const QString& name :
            { QStringLiteral("minimizeButton"), QStringLiteral("maximizeButton"), QStringLiteral("closeButton") })
            QTest::mouseClick(view.window, Qt::LeftButton, {}, centreOf(findItem(view.window->contentItem(), name)));
        // After the clicks comes a drag on the bar, so the route that starts a native move is also
        // tried without a window manager.
        QTest::mousePress(view.window, Qt::LeftButton, {}, QPoint(50, 20));
        QTest::mouseMove(view.window, QPoint(90, 30));
        QTest::mouseRelease(view.window, Qt::LeftButton, {}, QPoint(90, 30));
        QVERIFY(_windowManager.calls.isEmpty());
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // The wrapper: the bar on top, the child below taking all the remaining height, and the bar
    // still a handle for the window.
    void draggableWindow()
    {
        QmlView view { QByteArray(kWrappedScreenQml) };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* wrapper = findItem(view.window->contentItem(), QStringLiteral("wrapper"));
        auto* content = findItem(wrapper, QStringLiteral("content"));
        QVERIFY(content);
        // The Rectangle in the source has no size or anchors of its own; the wrapper gives it the
        // full width and 300 - 40 = 260 of height.
        QCOMPARE(sceneRect(content), QRectF(0, 40, 500, 260));
        // Taken from the wrapper's own property, so the checks below also cover the bar it exposes
        // and the title, logo flags and background colour it passes on.
        auto* bar = wrapper->property("titleBar").value<QQuickItem*>();
        QCOMPARE(sceneRect(bar), QRectF(0, 0, 500, 40));
        QCOMPARE(bar->property("title").toString(), QStringLiteral("Korvane - Student Hub"));
        QCOMPARE(bar->property("showLogo").toBool(), true);
        QCOMPARE(bar->property("heroLogo").toBool(), true);
        QCOMPARE(bar->property("color").value<QColor>(), QColor(0xF4, 0xF1, 0xEA));

        view.window->resize(640, 480);
        // The new size reaches the items through the event loop, hence the retry; the bar keeps
        // its 40, leaving 480 - 40 = 440.
        QTRY_COMPARE(sceneRect(content), QRectF(0, 40, 640, 440));

        QTest::mousePress(view.window, Qt::LeftButton, {}, QPoint(300, 20));
        QTest::mouseMove(view.window, QPoint(330, 24));
        QTest::mouseMove(view.window, QPoint(360, 28));
        QTest::mouseRelease(view.window, Qt::LeftButton, {}, QPoint(360, 28));
        // Two moves in one press give a single request, so the wrapper's bar follows the same rule
        // as the bare one.
        QCOMPARE(_windowManager.calls, QStringList { QStringLiteral("startDragging") });
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }
};

KORVANE_TEST_MAIN(WindowChromeTest)
#include "window_chrome_test.moc"
