/*
 * Checks icons at three levels: the rule that fills in a missing size, stroke width or colour, the
 * SVG text after restyling, and the pixels that reach a window. The window tests put QML
 * properties into one fixed template, load it through QmlView and find the item by its object
 * name, so getters and rendering are tested on an item built as a view would build it. Slots
 * ending in _data fill the tables for the slots of the same name, which run once per row.
 */
#include "support/test_main.h"
#include "widget_test_support.h"
#include "widgets/icons/app_icon.h"
#include "widgets/icons/icon_style.h"

#include <QDir>
#include <QSvgRenderer>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

// Links the QML module's plugin into this executable, so that the template's import of
// Korvane.Widgets can be resolved.
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::AppIcon;
using korvane::test::countPixels;
using korvane::test::QmlView;

namespace {

constexpr qreal kNone = -1; // a table cell for "not given"

std::optional<qreal> given(qreal value)
{
    // Exact comparison works because an empty cell holds this very constant. A row that really
    // meant -1 could not be told apart from "not given".
    return value == kNone ? std::nullopt : std::optional<qreal>(value);
}

// One icon alone on a white window; the properties are QML text so that "not given" really is
// absent from the view.
QByteArray iconWindow(const QString& properties)
{
    return QStringLiteral(R"(
import QtQuick
import Korvane.Widgets

Window {
    width: 120
    height: 120
    color: "white"
    AppIcon {
        objectName: "icon"
        x: 10
        y: 10
        %1
    }
}
)")
        .arg(properties)
        .toUtf8();
}

} // namespace

class AppIconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setFont(QFont(QStringLiteral("Inter"))); }

    void resolution_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("strokeWidth");
        QTest::addColumn<qreal>("expectedSize");
        QTest::addColumn<qreal>("expectedStrokeWidth");

        // The rows pin both sides of each band edge: up to 14 gives 1.95, above 14 to 18 gives
        // 1.9, above 18 and below 40 gives 1.85, and from 40 on 1.75. So 14 and 18 belong to the
        // band below them, but 40 to the band above.
        QTest::newRow("14") << 14.0 << kNone << 14.0 << 1.95;
        QTest::newRow("8") << 8.0 << kNone << 8.0 << 1.95;
        QTest::newRow("14.5") << 14.5 << kNone << 14.5 << 1.9;
        QTest::newRow("18") << 18.0 << kNone << 18.0 << 1.9;
        QTest::newRow("18.5") << 18.5 << kNone << 18.5 << 1.85;
        QTest::newRow("20") << 20.0 << kNone << 20.0 << 1.85;
        QTest::newRow("39.9") << 39.9 << kNone << 39.9 << 1.85;
        QTest::newRow("40") << 40.0 << kNone << 40.0 << 1.75;
        QTest::newRow("64") << 64.0 << kNone << 64.0 << 1.75;
        QTest::newRow("no size") << kNone << kNone << 24.0 << 1.85;
        // The sizes touch every band, so a given width is shown to win over each of the four
        // defaults.
        for (const qreal size : { 10.0, 14.0, 16.0, 18.0, 24.0, 40.0, 96.0 })
            QTest::addRow("width 2.5 given at %g", size) << size << 2.5 << size << 2.5;
        QTest::newRow("width given, no size") << kNone << 1.0 << 24.0 << 1.0;
    }

    // The rule alone, and the item in QML that must read back the same values.
    void resolution()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, strokeWidth);
        QFETCH(qreal, expectedSize);
        QFETCH(qreal, expectedStrokeWidth);

        const korvane::IconStyle style = korvane::resolveIconStyle(given(size), std::nullopt, given(strokeWidth));
        QCOMPARE(style.size, expectedSize);
        QCOMPARE(style.strokeWidth, expectedStrokeWidth);
        QCOMPARE(style.color, QColor(0x10, 0x18, 0x28));

        QString properties = QStringLiteral("icon: \"square\"\n");
        if (size != kNone)
            properties += QStringLiteral("size: %1\n").arg(size);
        if (strokeWidth != kNone)
            properties += QStringLiteral("strokeWidth: %1\n").arg(strokeWidth);
        QmlView view(iconWindow(properties));
        QVERIFY2(view.window, qPrintable(view.warnings()));
        auto* icon = view.window->findChild<AppIcon*>(QStringLiteral("icon"));
        QVERIFY(icon);
        QCOMPARE(icon->size(), expectedSize);
        QCOMPARE(icon->strokeWidth(), expectedStrokeWidth);
        QCOMPARE(icon->color(), QColor(0x10, 0x18, 0x28));
        // The template sets no width or height, so the implicit size is what gives the item its
        // extent.
        QCOMPARE(icon->implicitWidth(), expectedSize);
        QCOMPARE(icon->implicitHeight(), expectedSize);
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // Giving a value back (undefined from QML) returns to the default, and each change is announced.
    void resetFromQml()
    {
        QmlView view(iconWindow(QStringLiteral("icon: \"x\"; size: 40; color: \"red\"; strokeWidth: 3")));
        QVERIFY(view.window);
        auto* icon = view.window->findChild<AppIcon*>(QStringLiteral("icon"));
        QVERIFY(icon);
        QCOMPARE(icon->strokeWidth(), 3.0);
        QSignalSpy changed(icon, &AppIcon::styleChanged);

        // Writing an invalid QVariant calls the property's reset function, as undefined does from
        // QML. The width falls back to the default for the size still in force, 40, hence 1.75.
        icon->setProperty("strokeWidth", QVariant());
        QCOMPARE(icon->strokeWidth(), 1.75);
        icon->setProperty("size", QVariant());
        QCOMPARE(icon->size(), 24.0);
        QCOMPARE(icon->strokeWidth(), 1.85);
        icon->setProperty("color", QVariant());
        QCOMPARE(icon->color(), QColor(0x10, 0x18, 0x28));
        // Three resets, three signals: resetting the size also moved the derived width from 1.75
        // to 1.85, yet the pair was announced once.
        QCOMPARE(changed.size(), 3);

        icon->setSize(24); // given, but the same as the default: nothing to redraw
        QCOMPARE(changed.size(), 3);
    }

    void styledSvg()
    {
        const QByteArray source = AppIcon::iconSource(QStringLiteral("circle-check"));
        QVERIFY(source.contains("stroke=\"currentColor\""));
        QVERIFY(source.contains("stroke-width=\"2\""));

        // The colour carries an alpha of 128, but the stroke attribute must still be the plain
        // six-digit form, in lower case.
        const QByteArray styled = AppIcon::styledSvg(source, QColor(0x12, 0xB7, 0x6A, 128), 1.85);
        QVERIFY(!styled.contains("currentColor"));
        QVERIFY(styled.contains("stroke=\"#12b76a\""));
        QVERIFY(styled.contains("stroke-width=\"1.85\""));
        QVERIFY(!styled.contains("stroke-width=\"2\""));
        QVERIFY(styled.contains("stroke=\"none\"")); // the set's invisible frame stays invisible
        QVERIFY(QSvgRenderer(styled).isValid());
    }

    // Every bundled file is an icon of the set that QtSvg reads, and the names the views use are there.
    void bundledIcons()
    {
        const QStringList files = QDir(QStringLiteral(":/icons")).entryList({ QStringLiteral("*.svg") });
        const QStringList used { QStringLiteral("device-desktop"), QStringLiteral("alert-square-rounded"),
            QStringLiteral("shield-off"), QStringLiteral("hourglass-off"), QStringLiteral("door-exit"),
            QStringLiteral("circle-check"), QStringLiteral("alert-triangle"), QStringLiteral("info-circle"),
            QStringLiteral("user"), QStringLiteral("mail"), QStringLiteral("circle-key"), QStringLiteral("wifi-off"),
            QStringLiteral("window-minimize"), QStringLiteral("square"), QStringLiteral("x") };
        // This loop also guards the next one: if the resource folder were empty, the loop over the
        // files would pass without checking anything.
        for (const QString& name : used)
            QVERIFY2(files.contains(name + QStringLiteral(".svg")), qPrintable(name));
        for (const QString& file : files) {
            const QByteArray source = AppIcon::iconSource(QFileInfo(file).completeBaseName());
            QVERIFY2(source.contains("currentColor"), qPrintable(file));
            QSvgRenderer renderer(AppIcon::styledSvg(source, Qt::black, 1.85));
            QVERIFY2(renderer.isValid(), qPrintable(file));
            QCOMPARE(renderer.viewBox(), QRect(0, 0, 24, 24));
        }
    }

    void unknownIconWarnsAndDrawsNothing()
    {
        QmlView view(iconWindow(QStringLiteral("icon: \"no-such-icon\"; size: 48; color: \"#E81123\"")));
        QVERIFY(view.window);
        QVERIFY(view.show());
        auto* icon = view.window->findChild<AppIcon*>(QStringLiteral("icon"));
        QVERIFY(!icon->valid());
        QVERIFY2(view.console.lines.join(QLatin1Char('\n')).contains(QStringLiteral("no-such-icon")),
            qPrintable(view.console.lines.join(QLatin1Char('\n'))));
        const QImage frame = view.window->grabWindow();
        QCOMPARE(countPixels(frame, frame.rect(), Qt::white, 0), frame.width() * frame.height());
    }

    // Real rendering: the stroke comes out in the requested colour, only inside the icon's square,
    // and a wider stroke written into the SVG covers proportionally more pixels.
    void rendersInColour_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("given colour") << QStringLiteral("color: \"#E81123\"") << QColor(0xE8, 0x11, 0x23)
                                      << QStringLiteral("app_icon_red.png");
        QTest::newRow("no colour: near-black") << QString() << QColor(0x10, 0x18, 0x28) << QString();
        QTest::newRow("amber") << QStringLiteral("color: \"#DC6803\"") << QColor(0xDC, 0x68, 0x03) << QString();
    }

    void rendersInColour()
    {
        QFETCH(QString, properties);
        QFETCH(QColor, colour);
        QFETCH(QString, screenshot);

        // Returns the number of stroke pixels, or a negative code: -1 if the window fails to load
        // or show or anything warns, -2 for paint outside the square, -3 for a pixel that is no
        // blend. The frame is handed out before the checks that follow it.
        auto strokePixels = [&](qreal strokeWidth, QImage* frameOut) {
            QmlView view(iconWindow(
                QStringLiteral("icon: \"square\"; size: 96; strokeWidth: %1; %2").arg(strokeWidth).arg(properties)));
            if (!view.window || !view.show())
                return -1;
            const QImage frame = view.window->grabWindow();
            if (frameOut)
                *frameOut = frame;
            if (!view.console.warnings.isEmpty())
                return -1;
            // Outside the icon's square nothing is drawn; inside, every pixel is white, the colour, or a
            // blend of the two along the stroke's antialiased edges.
            const QRect square(10, 10, 96, 96);
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    const QRgb p = frame.pixel(x, y);
                    if (!square.contains(x, y) && p != qRgb(255, 255, 255))
                        return -2;
                    // How far the pixel has moved from white to the colour, read from red alone:
                    // with red 0x10, a pixel of red 136 gives 119 / 239, about 0.5. The colour of
                    // a row must therefore have a red below 255, or the divisor is zero.
                    const qreal t = qreal(255 - qRed(p)) / (255 - colour.red());
                    const QColor blend = QColor::fromRgbF(
                        1 + t * (colour.redF() - 1), 1 + t * (colour.greenF() - 1), 1 + t * (colour.blueF() - 1));
                    // Red is a coarse measure when it is close to 255. For 0xE8 its range is 23
                    // levels, so half a level of rounding shifts green, with a range of 238, by
                    // about 5, which the tolerance of 6 absorbs.
                    if (!korvane::test::closeTo(p, blend.rgb(), 6))
                        return -3;
                }
            }
            return countPixels(frame, square, colour, 2);
        };

        QImage frame;
        const int thin = strokePixels(2, &frame);
        const int thick = strokePixels(4, nullptr);
        QVERIFY2(thin > 0, qPrintable(QStringLiteral("thin: %1").arg(thin)));
        // tabler's square: a 16-unit rounded square in 24 units, so about 4 × 64 px of outline at 96 px.
        QVERIFY2(thin > 200, qPrintable(QString::number(thin)));
        // Widths are in units of the 24-unit view box, so at 96 px they come out as 8 and 16 px.
        // The ratio is near 2, with room for corners and for edge pixels that are not counted. A
        // negative code from the second run fails here too.
        QVERIFY2(thick > 1.6 * thin && thick < 2.4 * thin, qPrintable(QStringLiteral("%1 vs %2").arg(thick).arg(thin)));
        if (!screenshot.isEmpty())
            korvane::test::saveScreenshot(frame, screenshot);
    }
};

KORVANE_TEST_MAIN(AppIconTest)
#include "app_icon_test.moc"
