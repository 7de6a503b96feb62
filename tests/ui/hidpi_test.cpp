// The main screens at the device pixel ratio QT_SCALE_FACTOR gives (CTest runs this at 1, 1.5
// and 2): every text fits the box the layout gives it, nothing clips it, and the icons, which are
// vectors, are drawn at the device's resolution rather than scaled up from a bitmap.
#include "app/fonts.h"
#include "support/test_main.h"
#include "ui/view_scenes.h"
#include "widgets/icons/app_icon.h"

#include <QPainter>
#include <QQuickItem>
#include <QSvgRenderer>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

// Walks the item tree of a live window and collects the texts that overflow or are cut, then
// compares grabbed pixels with reference drawings. Each scene is first checked for the expected
// pixel ratio, because the size of the grab and the icon geometry are computed from it. The tree
// walk also returns how many texts it measured, so that an empty window cannot pass as one where
// everything fits. A small sample with three known misfits proves that the walk reports them. The
// icon test compares the screen with a drawing made at device size and, above ratio 1, with one
// enlarged from logical size.
Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::QmlView;
using test::Scene;

namespace {

// The ratio is read from the same variable that scales Qt, so the expectation follows the run:
// unset or empty gives 1.0, "1.5" gives 1.5.
qreal expectedRatio()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// Half a logical pixel: text metrics round to device pixels, never by more.
constexpr qreal kSlack = 0.5;

// Labels an item in failure messages as class, quoted object name and the first 60 characters of
// its text. aTextThatDoesNotFitIsFound matches pieces of this layout, quotes included, so a change
// here has to be made there too.
QString describe(QQuickItem* item)
{
    // The leading space belongs to the name, so an unnamed item leaves no double space in the
    // label.
    const QString name = item->objectName().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(item->objectName());
    return QStringLiteral("%1%2 \"%3\"")
        .arg(QString::fromLatin1(item->metaObject()->className()), name, item->property("text").toString().left(60));
}

// The parent is tested as well because a Flickable keeps its content in an inner item, which is a
// child of the Flickable itself.
bool scrolls(QQuickItem* item)
{
    return item->inherits("QQuickFlickable") || (item->parentItem() && item->parentItem()->inherits("QQuickFlickable"));
}

// Texts that do not fit: shortened although nothing asked for it, wider or taller than their own
// box, or cut by an ancestor that clips (a scrolling view only hides what it scrolls away).
QStringList clippedTexts(QQuickItem* root, int& checked)
{
    QStringList clipped;
    checked = 0;
    // A std::function, since the lambda has to call itself by name for the children.
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        // Returning here skips the whole subtree, so texts inside a fully transparent parent are
        // left out even though their own opacity is 1.
        if (!item->isVisible() || item->opacity() == 0)
            return;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
            // Counted before it is measured, so the total covers the texts that fit as well as
            // those that do not.
            ++checked;
            const qreal contentWidth = item->property("contentWidth").toReal();
            const qreal contentHeight = item->property("contentHeight").toReal();
            // An eliding text is exempt from the width comparison only; if it lost characters, the
            // truncated property reports it first.
            const bool elides = item->property("elide").toInt() != Qt::ElideNone;
            if (item->property("truncated").toBool())
                clipped.append(QStringLiteral("%1 is shortened").arg(describe(item)));
            else if (!elides && contentWidth > item->width() + kSlack)
                clipped.append(QStringLiteral("%1 is %2 wide in a box of %3")
                                   .arg(describe(item))
                                   .arg(contentWidth)
                                   .arg(item->width()));
            else if (contentHeight > item->height() + kSlack)
                clipped.append(QStringLiteral("%1 is %2 high in a box of %3")
                                   .arg(describe(item))
                                   .arg(contentHeight)
                                   .arg(item->height()));
            // Limited to the item's own box, so an overflow reported above is not reported a
            // second time as a cut by an ancestor.
            const QRectF drawn(0, 0, std::min(contentWidth, item->width()), std::min(contentHeight, item->height()));
            // Climbs to the top of the tree, because a distant ancestor can clip as well as the
            // parent; a text cut by two of them gives two lines.
            for (QQuickItem* ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
                if (!ancestor->clip() || scrolls(ancestor))
                    continue;
                // The drawn area is mapped into the ancestor's coordinates, where its clip
                // rectangle starts at 0,0.
                const QRectF inAncestor = item->mapRectToItem(ancestor, drawn);
                if (!QRectF(0, 0, ancestor->width(), ancestor->height())
                         .adjusted(-kSlack, -kSlack, kSlack, kSlack)
                         .contains(inAncestor))
                    clipped.append(QStringLiteral("%1 is cut by %2").arg(describe(item), describe(ancestor)));
            }
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    return clipped;
}

// Collects the names of the valid icons in visible items. Opacity is not looked at here, unlike in
// clippedTexts, so an icon in a transparent item still counts.
QStringList iconsShown(QQuickItem* root)
{
    QStringList icons;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (auto* icon = qobject_cast<AppIcon*>(item); icon && icon->valid())
            icons.append(icon->icon());
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    return icons;
}

// An icon drawn straight at `pixels` device pixels on white, as a sharp display shows it.
QImage drawnAt(const QString& icon, int pixels, const QColor& colour, qreal strokeWidth)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // White, like the window in the icon test, so that antialiased edges blend with the same
    // background in both images.
    image.fill(Qt::white);
    QPainter painter(&image);
    QSvgRenderer(AppIcon::styledSvg(AppIcon::iconSource(icon), colour, strokeWidth)).render(&painter);
    return image;
}

// The largest difference of one channel over the two images, which have the same size.
int largestDifference(const QImage& a, const QImage& b)
{
    // A maximum, not an average: one wrong pixel is enough. White against #101828 gives 239, from
    // the red channel (255 - 16). Alpha is ignored.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    return largest;
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { loadBundledFonts(); }

    void screensFitTheirText_data()
    {
        QTest::addColumn<QString>("scene");
        for (const QString& scene : test::sceneNames())
            QTest::newRow(qPrintable(scene)) << scene;
    }

    void screensFitTheirText()
    {
        QFETCH(QString, scene);
        Scene shown = test::namedScene(scene);
        // The view may be null when no window came up, hence the guard in the message; the next
        // check can use it directly.
        QVERIFY2(shown.window(), qPrintable(shown.view ? shown.view->warnings() : QString()));
        QVERIFY2(shown.ready, qPrintable(shown.view->warnings()));
        QQuickWindow* window = shown.window();
        QCOMPARE(window->effectiveDevicePixelRatio(), expectedRatio());
        QTest::qWait(300); // opening transitions and the results' answer

        const QImage grab = window->grabWindow();
        // The grab is in device pixels while the window's size is logical: at 1.5, a side of 101
        // becomes 151.5 and rounds to 152.
        QCOMPARE(grab.size(), (QSizeF(window->size()) * expectedRatio()).toSize());
        test::saveScreenshot(grab, QStringLiteral("hidpi-%1-%2.png").arg(expectedRatio()).arg(scene));
        // The standard alert and the update dialog draw no vector icon: the latter shows the
        // logo's bitmap.
        const bool drawsIcons = !QStringList { "alerts", "standard_alert", "update" }.contains(scene);
        QVERIFY2(
            !iconsShown(window->contentItem()).isEmpty() || !drawsIcons, "no icon drawn: the scene did not come up");
        int checked = 0;
        const QStringList clipped = clippedTexts(window->contentItem(), checked);
        // Without a minimum, a scene that failed to load its content would pass with nothing
        // measured.
        QVERIFY2(checked >= 3, qPrintable(QStringLiteral("only %1 texts shown").arg(checked)));
        qInfo("%d texts fit", checked);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }

    // The check above sees each way a text can fail to fit.
    void aTextThatDoesNotFitIsFound()
    {
        // One text per kind of failure: "wide" overflows its 40 pixels without eliding, "short"
        // elides and loses characters, and "cut" fits its own box but sits in a narrower item that
        // clips.
        QmlView view("import QtQuick\n"
                     "Window {\n"
                     "    width: 300; height: 200\n"
                     "    Text { objectName: 'wide'; width: 40; text: 'Terminer l\\'Examen' }\n"
                     "    Text { objectName: 'short'; y: 40; width: 40; elide: Text.ElideRight; text: 'Terminer' }\n"
                     "    Item { y: 80; width: 30; height: 30; clip: true\n"
                     "        Text { objectName: 'cut'; text: 'Connexion' } }\n"
                     "}\n");
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        int checked = 0;
        const QString found = clippedTexts(view.window->contentItem(), checked).join(QLatin1Char('\n'));
        QCOMPARE(checked, 3);
        // The first fragment stops at "is" because the measured width that follows depends on the
        // font.
        for (const char* name :
            { "\"wide\" \"Terminer l'Examen\" is", "\"short\" \"Terminer\" is shortened", "\"cut\"" })
            QVERIFY2(found.contains(QLatin1String(name)), qPrintable(found));
    }

    // What the icon shows on screen is the vector drawn at the device's pixels; a bitmap drawn at
    // the item's size and scaled up would be visibly softer (checked against that, too).
    void iconsAreDrawnAtTheDeviceResolution_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("size");
        QTest::newRow("clock, 16") << "clock" << 16;
        QTest::newRow("alert-triangle, 24") << "alert-triangle" << 24;
        QTest::newRow("circle-key, 20") << "circle-key" << 20;
    }

    void iconsAreDrawnAtTheDeviceResolution()
    {
        QFETCH(QString, icon);
        QFETCH(int, size);
        // This colour and the stroke below repeat the values in the QML, and have to change with
        // them or the reference drawing no longer matches.
        const QColor colour(0x10, 0x18, 0x28);
        const qreal stroke = 2;
        // The aliases expose the icon's name and size on the window, where setProperty can reach
        // them.
        QmlView view("import QtQuick\n"
                     "import Korvane.Widgets\n"
                     "Window {\n"
                     "    width: 64; height: 64; color: 'white'\n"
                     "    property alias icon: shown.icon\n"
                     "    property alias size: shown.size\n"
                     "    AppIcon { id: shown; x: 8; y: 8; color: '#101828'; strokeWidth: 2 }\n"
                     "}\n");
        QVERIFY2(view.window, qPrintable(view.warnings()));
        view.window->setProperty("icon", icon);
        view.window->setProperty("size", size);
        QVERIFY(view.show());
        const qreal ratio = expectedRatio();
        QCOMPARE(view.window->effectiveDevicePixelRatio(), ratio);

        // At 1.5, an icon of 16 covers 24 device pixels and its offset of 8 becomes 12.
        const int pixels = qRound(size * ratio);
        const int origin = qRound(8 * ratio);
        // Grabs anew at each call, so that the polling below sees later frames.
        const auto iconOnScreen = [&] {
            return view.window->grabWindow()
                .copy(origin, origin, pixels, pixels)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const QImage blank = drawnAt(QString(), pixels, Qt::white, stroke);
        QTRY_VERIFY(largestDifference(iconOnScreen(), blank) > 0); // drawn
        const QImage onScreen = iconOnScreen();
        const QImage sharp = drawnAt(icon, pixels, colour, stroke);
        const int fromSharp = largestDifference(onScreen, sharp);
        QVERIFY2(fromSharp <= 24, qPrintable(QStringLiteral("differs from the sharp drawing by %1").arg(fromSharp)));
        // At ratio 1 the logical and device sizes are equal, so there is no enlarged bitmap to
        // tell apart.
        if (ratio > 1) {
            const QImage scaledUp = drawnAt(icon, size, colour, stroke)
                                        .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const int fromScaled = largestDifference(onScreen, scaledUp);
            // The floor of 48 matters when the sharp match is close: with fromSharp at 10, twice
            // that is only 20, yet a distance of 48 still fails and 49 passes.
            QVERIFY2(fromScaled > 2 * fromSharp && fromScaled > 48,
                qPrintable(QStringLiteral("as close to a scaled bitmap (%1) as to the sharp drawing (%2)")
                               .arg(fromScaled)
                               .arg(fromSharp)));
        }
    }
};

// The generated moc source is included below because the Q_OBJECT class is defined in this source
// file, not in a header.
KORVANE_TEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
