/*
 * Checks the backdrop from its geometry up to its use on a banner. The first tests compare the
 * lattice positions and cell outlines with numbers worked out by hand; the next paint into a
 * recording device and inspect the paths, pens and brushes in drawing order; the last render real
 * windows and compare pixels or count paints. The recorded tests depend on the order of the
 * layers: the optional fill, three strokes per cell, two glows, then the shading. Slots ending in
 * _data supply the rows for the slots of the same name.
 */
#include "support/console_capture.h"
#include "support/test_main.h"
#include "widgets/backdrop/moroccan_hero_backdrop.h"
#include "widgets/backdrop/moroccan_pattern_painter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>

// Needed by the test that loads the backdrop from QML; the others construct the C++ classes
// directly.
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::LatticeLayout;
using korvane::MoroccanHeroBackdrop;
using korvane::MoroccanPatternPainter;

namespace {

constexpr qreal kTolerance = 1e-9;

// An absolute tolerance, because QCOMPARE compares doubles relative to their size and would reject
// a tiny rounding error next to an expected 0, which occurs among the row positions.
bool near(qreal a, qreal b)
{
    return std::abs(a - b) < kTolerance;
}

// The vertices of one closed outline, or none unless the path is exactly a move to vertex 0, lines to the
// others in order and a line back to vertex 0.
QList<QPointF> closedOutlineVertices(const QPainterPath& path)
{
    QList<QPointF> vertices;
    const int count = path.elementCount();
    if (count < 2)
        return vertices;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A second move or a curve element makes the whole result empty, so callers see a wrong
        // vertex count instead of a partial outline.
        const bool expected = (i == 0) ? e.isMoveTo() : e.isLineTo();
        if (!expected)
            return {};
        vertices.append(e);
    }
    if (vertices.constLast() != vertices.constFirst())
        return {}; // not closed
    // The closing line repeats vertex 0. An octagon has nine elements, one move and eight lines,
    // and yields eight vertices.
    vertices.removeLast();
    return vertices;
}

// A real QPainter over a device that keeps every path it is asked to draw, with the pen, brush and hints it
// was drawn with.
class RecordingEngine final : public QPaintEngine {
public:
    struct Drawing {
        QPainterPath path;
        QPen pen;
        QBrush brush;
        bool antialiased;
    };

    // With every feature claimed, QPainter has no reason to emulate gradients or antialiasing, and
    // the engine receives the original path and brush.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Pixmaps and polygons are counted and not kept, so a test can show that everything went
    // through drawPath.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++otherDrawings; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++otherDrawings; }

    // QPainter reports just the parts of its state that changed since the last update. The values
    // are therefore held in members: several paths drawn with one pen cause a single pen update,
    // yet each must be recorded with that pen.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            _pen = state.pen();
        if (state.state() & DirtyBrush)
            _brush = state.brush();
        if (state.state() & DirtyHints)
            _antialiased = state.renderHints().testFlag(QPainter::Antialiasing);
    }

    // Copies the state in force at this moment, so later pen or brush changes leave earlier
    // entries alone. The list keeps the drawing order, which the tests use as an index.
    void drawPath(const QPainterPath& path) override { paths.append({ path, _pen, _brush, _antialiased }); }

    QList<Drawing> paths;
    int otherDrawings = 0;

private:
    QPen _pen;
    QBrush _brush;
    bool _antialiased = false;
};

class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size)
        : _size(size)
    {
    }

    QPaintEngine* paintEngine() const override { return &_engine; }
    RecordingEngine& engine() { return _engine; }

protected:
    // Describes a 96 dpi surface of the given size in pixels with a device pixel ratio of 1. The
    // millimetre metrics repeat the pixel size, and a metric that is not listed reads as 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmWidthMM:
            return _size.width();
        case PdmHeight:
        case PdmHeightMM:
            return _size.height();
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        // Qt divides this value by the same scale to get the fractional ratio, so returning the
        // scale itself means exactly 1.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize _size;
    // Mutable because paintEngine() is const but must hand out a pointer through which the painter
    // changes the engine.
    mutable RecordingEngine _engine;
};

// Counts the paints the scene graph asks for, to see the repaint rule from outside.
class CountingBackdrop final : public MoroccanHeroBackdrop {
public:
    // Still calls the real paint, so the item under test behaves as usual while being counted.
    void paint(QPainter* painter) override
    {
        ++paints;
        MoroccanHeroBackdrop::paint(painter);
    }
    int paints = 0;
};

// The banner the backdrop lies on: the diagonal gradient from the top-left to the bottom-right corner,
// drawn as a vertical gradient turned onto the diagonal.
const char* const kBannerQml = R"(
import QtQuick
import Korvane.Widgets

Window {
    id: window
    property int clicks: 0
    width: %1
    height: %2
    color: "black"

    Item {
        id: banner
        anchors.fill: parent
        clip: true

        Rectangle {
            readonly property real diagonal: Math.hypot(banner.width, banner.height)
            anchors.centerIn: parent
            width: diagonal
            height: diagonal
            rotation: Math.atan2(banner.height, banner.width) * 180 / Math.PI - 90
            gradient: Gradient {
                GradientStop { position: 0; color: "#0D141B" }
                GradientStop { position: 0.58; color: "#101828" }
                GradientStop { position: 1; color: "#17130F" }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: window.clicks++
        }
        MoroccanHeroBackdrop {
            objectName: "backdrop"
            anchors.fill: parent
            compact: %3
        }
    }
}
)";

} // namespace

class BackdropTest : public QObject {
    Q_OBJECT

private slots:
    void lattice_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QList<qreal>>("rowYs");
        QTest::addColumn<QList<qreal>>("columns");

        // Builds an evenly spaced list: steps(-40, 40, 13) runs from -40 to 440, which is one cell
        // to the left of a 400 wide area to one cell past its right edge.
        auto steps = [](qreal first, qreal step, int count) {
            QList<qreal> values;
            for (int i = 0; i < count; ++i)
                values.append(first + i * step);
            return values;
        };
        // The row pitch is 0.86 of the cell, 34.4 for a cell of 40. With a height of 96 rows may
        // go down to 130.4, so 103.2 is the last one and 137.6 is left out.
        QTest::newRow("compact banner") << true << QSizeF(400, 96) << QList<qreal> { -34.4, 0, 34.4, 68.8, 103.2 }
                                        << steps(-40, 40, 13);
        QTest::newRow("wide banner") << false << QSizeF(1000, 108) << QList<qreal> { -41.28, 0, 41.28, 82.56, 123.84 }
                                     << steps(-48, 48, 23);
        // Even an empty area gets the ring of cells around the origin, three rows by three
        // columns.
        QTest::newRow("compact, zero size")
            << true << QSizeF(0, 0) << QList<qreal> { -34.4, 0, 34.4 } << steps(-40, 40, 3);
        QTest::newRow("wide, zero size") << false << QSizeF(0, 0) << QList<qreal> { -41.28, 0, 41.28 }
                                         << steps(-48, 48, 3);
        // Both bounds are inclusive: x = W + s is a column, and a row at most a pitch below the bottom is drawn.
        QTest::newRow("one cell past the right and bottom edges")
            << true << QSizeF(40, 69) << QList<qreal> { -34.4, 0, 34.4, 68.8, 103.2 } << steps(-40, 40, 4);
    }

    void lattice()
    {
        QFETCH(bool, compact);
        QFETCH(QSizeF, area);
        QFETCH(QList<qreal>, rowYs);
        QFETCH(QList<qreal>, columns);

        const LatticeLayout layout = korvane::layoutLattice(area, compact);
        // Stated here independently of the layout, so that a changed cell size fails the next
        // check instead of moving the expected values with it.
        const qreal s = compact ? 40 : 48;
        QCOMPARE(layout.metrics.cellSize, s);

        QCOMPARE(layout.rows.size(), rowYs.size());
        for (qsizetype r = 0; r < rowYs.size(); ++r) {
            const korvane::LatticeRow& row = layout.rows.at(r);
            QVERIFY2(near(row.y, rowYs.at(r)), qPrintable(QStringLiteral("row %1 at y = %2").arg(r).arg(row.y)));
            QCOMPARE(row.index, int(r) - 1);
            // The first row (k = -1) is staggered, and every other row after it.
            QCOMPARE(row.shift, (r % 2 == 0) ? s / 2 : 0.0);
        }
        QCOMPARE(layout.columns, columns);

        // The centres run row by row, so index columns.size() is the first centre of the second
        // row. In the compact variant the first row starts at (-20, -34.4), moved right by half a
        // cell, and the second at (-40, 0).
        const QList<QPointF> centres = layout.centres();
        QCOMPARE(centres.size(), rowYs.size() * columns.size());
        QCOMPARE(centres.constFirst().x(), columns.constFirst() + s / 2);
        QVERIFY(near(centres.constFirst().y(), rowYs.constFirst()));
        QCOMPARE(centres.at(columns.size()), QPointF(columns.constFirst(), 0)); // the unshifted row through y = 0
    }

    void outline_data()
    {
        QTest::addColumn<QPainterPath>("path");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QList<qreal>>("radii"); // repeating, from vertex 0
        QTest::addColumn<qreal>("firstAngle");
        QTest::addColumn<qreal>("step");

        for (const qreal s : { 40.0, 48.0 }) {
            // A centre off the origin on both axes, so that an outline which ignored its centre
            // would be noticed. For a cell of 40 it is (20, -34.4).
            const QPointF centre(s / 2, -0.86 * s);
            const korvane::CellOutlines cell = korvane::cellOutlines(centre, s);
            const QByteArray size = QByteArray::number(s);
            // Each row describes an outline in polar form: radii that repeat from vertex 0, the
            // angle of that vertex and the step to the next. For a cell of 40 the outer octagon
            // has radius 18.8, the star alternates 17.6 and 7.2, and the inner octagon has 8.8.
            QTest::newRow("outer octagon, cell " + size)
                << cell.outerOctagon << centre << QList<qreal> { 0.47 * s } << -67.5 << 45.0;
            QTest::newRow("star, cell " + size)
                << cell.star << centre << QList<qreal> { 0.44 * s, 0.18 * s } << -90.0 << 22.5;
            QTest::newRow("inner octagon, cell " + size)
                << cell.innerOctagon << centre << QList<qreal> { 0.22 * s } << -67.5 << 45.0;
        }
        // Without rotation the first vertex points straight up, at -90 degrees. The octagons of a
        // cell start at -67.5 instead, which is half a step further round.
        QTest::newRow("polygon without rotation")
            << korvane::buildPolygon({ 0, 0 }, 10, 0) << QPointF(0, 0) << QList<qreal> { 10 } << -90.0 << 45.0;
        QTest::newRow("star of other radii")
            << korvane::buildStar({ 5, 7 }, 3, 1) << QPointF(5, 7) << QList<qreal> { 3, 1 } << -90.0 << 22.5;
    }

    void outline()
    {
        QFETCH(QPainterPath, path);
        QFETCH(QPointF, centre);
        QFETCH(QList<qreal>, radii);
        QFETCH(qreal, firstAngle);
        QFETCH(qreal, step);

        const QList<QPointF> vertices = closedOutlineVertices(path);
        // A step of 45 degrees means 8 vertices and 22.5 means 16. A path that is open or has
        // curves arrives here with none and fails.
        QCOMPARE(vertices.size(), qRound(360 / step));
        for (int i = 0; i < int(vertices.size()); ++i) {
            const qreal radius = radii.at(i % radii.size());
            // The y axis points down, so growing angles go clockwise on screen and -90 is up. For
            // the star, vertex 1 lies at -67.5 degrees on the inner radius, because 1 % 2 picks
            // the second entry.
            const qreal angle = qDegreesToRadians(firstAngle + i * step);
            const QPointF expected(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
            const QPointF actual = vertices.at(i);
            QVERIFY2(near(actual.x(), expected.x()) && near(actual.y(), expected.y()),
                qPrintable(QStringLiteral("vertex %1 at (%2, %3), expected (%4, %5)")
                               .arg(i)
                               .arg(actual.x())
                               .arg(actual.y())
                               .arg(expected.x())
                               .arg(expected.y())));
        }
    }

    void starPointsUpAndOctagonsLieFlat()
    {
        const QPointF centre(20, 34.4);
        const korvane::CellOutlines cell = korvane::cellOutlines(centre, 40);

        const QList<QPointF> star = closedOutlineVertices(cell.star);
        // With this centre the tip is at (20, 16.8): 34.4 minus 0.44 of 40.
        QVERIFY(near(star.at(0).x(), centre.x()));
        QVERIFY(near(star.at(0).y(), centre.y() - 0.44 * 40));

        for (const QPainterPath& octagon : { cell.outerOctagon, cell.innerOctagon }) {
            const QList<QPointF> v = closedOutlineVertices(octagon);
            QCOMPARE(v.size(), 8);
            // Vertices 7 and 0 sit at 22.5 degrees on either side of straight up, so they share a
            // y and form a level top edge. Vertices 3 and 4 do the same at the bottom.
            QVERIFY2(near(v.at(7).y(), v.at(0).y()) && v.at(0).y() < centre.y(), "top edge from vertex 7 to 0");
            QVERIFY2(near(v.at(3).y(), v.at(4).y()) && v.at(3).y() > centre.y(), "bottom edge from vertex 3 to 4");
            QVERIFY(v.at(0).x() > centre.x() && near(v.at(0).x() - centre.x(), centre.x() - v.at(7).x()));
        }
    }

    // What reaches the painter: three stroked outlines per cell, in order, with the variant's pens.
    void paintStrokesEveryCell_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QList<qreal>>("widths"); // outer octagon, star, inner octagon

        // The number of cells is rows times columns from the lattice table: 5 times 13 makes 65
        // cells and so 195 strokes.
        QTest::newRow("compact banner") << true << QSize(400, 96) << 5 * 13 << QList<qreal> { 0.8, 0.72, 0.5 };
        QTest::newRow("wide banner") << false << QSize(1000, 108) << 5 * 23 << QList<qreal> { 0.95, 0.85, 0.65 };
        QTest::newRow("zero size: the cells around the origin")
            << true << QSize(0, 0) << 3 * 3 << QList<qreal> { 0.8, 0.72, 0.5 };
    }

    void paintStrokesEveryCell()
    {
        QFETCH(bool, compact);
        QFETCH(QSize, area);
        QFETCH(int, cells);
        QFETCH(QList<qreal>, widths);

        RecordingDevice device(area);
        {
            // The inner scope ends the painter before the recorded paths are read. The device
            // reports no failure for an empty size, so the 0 by 0 row gets an active painter as
            // well.
            QPainter painter(&device);
            QVERIFY(painter.isActive());
            MoroccanPatternPainter(compact).paint(painter, area);
        }
        const QList<RecordingEngine::Drawing>& strokes = device.engine().paths;
        QCOMPARE(device.engine().otherDrawings, 0);
        QCOMPARE(strokes.size(), cells * 3);

        // The alphas are rounded to 8 bits, for example 0.14 * 255 = 35.7 becomes 36. The
        // comparison below uses rgba() for the same reason: QColor holds 16 bits per channel,
        // where 0.14 and 36 / 255 differ.
        const QList<QColor> colours { QColor(0xF4, 0xE9, 0xD7, qRound(0.10 * 255)),
            QColor(0xF7, 0xEF, 0xE3, qRound(0.14 * 255)), QColor(0xD0, 0xB0, 0x7A, qRound(0.12 * 255)) };
        const LatticeLayout layout = korvane::layoutLattice(area, compact);
        const QList<QPointF> centres = layout.centres();
        for (qsizetype i = 0; i < strokes.size(); ++i) {
            const RecordingEngine::Drawing& stroke = strokes.at(i);
            const qsizetype kind = i % 3;
            QCOMPARE(stroke.pen.widthF(), widths.at(kind));
            QCOMPARE(stroke.pen.color().rgba(), colours.at(kind).rgba());
            QCOMPARE(stroke.brush.style(), Qt::NoBrush);
            QVERIFY(stroke.antialiased);

            // Stroke i belongs to cell i / 3 and is outline i % 3 of it, so stroke 4 is the star
            // of the second cell. The shapes themselves are checked by outline(); what counts here
            // is that each one lands on the right centre in the right order.
            const korvane::CellOutlines cell = korvane::cellOutlines(centres.at(i / 3), layout.metrics.cellSize);
            const QPainterPath& expected = (kind == 0) ? cell.outerOctagon
                : (kind == 1)                          ? cell.star
                                                       : cell.innerOctagon;
            QCOMPARE(stroke.path, expected);
        }
    }

    // Above the lattice, in order: the two glows and the shading, placed from the item's size.
    void backdropLayers_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("latticeStrokes");
        QTest::addColumn<QRectF>("topLeftGlow");
        QTest::addColumn<QRectF>("bottomRightGlow");

        // The bottom-right glow is placed from the far corner: a square of 168 that hangs over by
        // 24 and 40 starts at (256, -32) in a 400 by 96 item. The top-left glow keeps its place
        // whatever the size.
        QTest::newRow("compact banner") << true << QSizeF(400, 96) << 5 * 13 * 3 << QRectF(-36, -28, 152, 152)
                                        << QRectF(400 + 24 - 168, 96 + 40 - 168, 168, 168);
        QTest::newRow("wide banner") << false << QSizeF(1000, 108) << 5 * 23 * 3 << QRectF(-44, -34, 190, 190)
                                     << QRectF(1000 + 30 - 216, 108 + 50 - 216, 216, 216);
        // The greater height brings more rows: with 140 the limit is 174.4, so the row at 172 is
        // still drawn, which makes seven.
        QTest::newRow("dialog header") << true << QSizeF(560, 140) << 7 * 17 * 3 << QRectF(-36, -28, 152, 152)
                                       << QRectF(560 + 24 - 168, 140 + 40 - 168, 168, 168);
    }

    void backdropLayers()
    {
        QFETCH(bool, compact);
        QFETCH(QSizeF, size);
        QFETCH(int, latticeStrokes);
        QFETCH(QRectF, topLeftGlow);
        QFETCH(QRectF, bottomRightGlow);

        // No window is needed: paint() is called directly and takes its measurements from the size
        // set on the item.
        MoroccanHeroBackdrop backdrop;
        backdrop.setCompact(compact);
        backdrop.setSize(size);
        RecordingDevice device(size.toSize());
        {
            QPainter painter(&device);
            backdrop.paint(&painter);
        }
        const QList<RecordingEngine::Drawing>& drawn = device.engine().paths;
        // Exactly three layers follow the lattice. With no fill colours set, the banner's own
        // gradient is not drawn, or the count would be higher.
        QCOMPARE(drawn.size(), latticeStrokes + 3);

        // Gives the 8-bit colour that a fractional alpha ends up as: 0.03 * 255 = 7.65 becomes 8.
        auto opacity = [](QRgb rgb, qreal alpha) {
            return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb), qRound(alpha * 255)).rgba();
        };
        auto stopsOf = [](const QBrush& brush) {
            QList<QPair<qreal, QRgb>> stops;
            for (const QGradientStop& stop : brush.gradient()->stops())
                stops.append({ stop.first, stop.second.rgba() });
            return stops;
        };
        const QList<QRectF> squares { topLeftGlow, bottomRightGlow };
        // The final 0 is transparent black, so the colour channels of the outermost stop are
        // compared too and not just its alpha.
        const QList<QList<QPair<qreal, QRgb>>> glowStops {
            { { 0, opacity(0xB0894F, 0.14) }, { 0.5, opacity(0xB0894F, 0.03) }, { 1, 0 } },
            { { 0, opacity(0xE7D7BC, 0.14) }, { 0.5, opacity(0xE7D7BC, 0.04) }, { 1, 0 } },
        };
        for (int g = 0; g < 2; ++g) {
            const RecordingEngine::Drawing& glow = drawn.at(latticeStrokes + g);
            QCOMPARE(glow.pen.style(), Qt::NoPen);
            QCOMPARE(glow.brush.style(), Qt::RadialGradientPattern);
            QCOMPARE(glow.path.boundingRect(), squares.at(g));
            QVERIFY(glow.path.contains(squares.at(g).center()));
            // The bounding rectangle would be the same for a filled square. In a square of 152
            // this point is about 105 from the centre, well outside the radius of 76.
            QVERIFY2(!glow.path.contains(squares.at(g).topLeft() + QPointF(2, 2)), "a circle, not its square");
            // The cast is valid because the brush style was compared above, and a failed QCOMPARE
            // leaves the test before reaching it.
            const auto* gradient = static_cast<const QRadialGradient*>(glow.brush.gradient());
            QCOMPARE(gradient->center(), squares.at(g).center());
            QCOMPARE(gradient->radius(), squares.at(g).width() / 2);
            QCOMPARE(stopsOf(glow.brush), glowStops.at(g));
        }

        const RecordingEngine::Drawing& shading = drawn.constLast();
        QCOMPARE(shading.pen.style(), Qt::NoPen);
        QCOMPARE(shading.path.boundingRect(), QRectF(QPointF(0, 0), size));
        QCOMPARE(shading.brush.style(), Qt::LinearGradientPattern);
        const auto* gradient = static_cast<const QLinearGradient*>(shading.brush.gradient());
        QCOMPARE(gradient->start(), QPointF(0, 0));
        // The end point has y = 0, so the shading runs purely from left to right across the full
        // width.
        QCOMPARE(gradient->finalStop(), QPointF(size.width(), 0));
        const QList<QPair<qreal, QRgb>> shadingStops { { 0, opacity(0x0D141B, 0.28) }, { 0.56, 0 },
            { 1, opacity(0x17130F, 0.16) } };
        QCOMPARE(stopsOf(shading.brush), shadingStops);
    }

    // Asked for, the banner's own gradient goes first, from the top-left to the bottom-right
    // corner, and the corners are cut away, antialiased, to show what lies beneath: the software
    // renderer cannot clip the banner to its container's rounded shape.
    void roundedBanner_data()
    {
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<QString>("cut"); // top left, top right, bottom left, bottom right

        QTest::newRow("square") << 0.0 << 0.0 << "0000";
        QTest::newRow("panel") << 16.0 << 16.0 << "1111";
        QTest::newRow("dialog header") << 19.0 << 0.0 << "1100";
        QTest::newRow("radius beyond half the height") << 80.0 << 80.0 << "1111";
    }

    void roundedBanner()
    {
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QFETCH(QString, cut);

        const QSize size(400, 96);
        MoroccanHeroBackdrop backdrop;
        backdrop.setSize(size);
        backdrop.setTopRadius(top);
        backdrop.setBottomRadius(bottom);
        // With the three fill colours set, the item paints the banner's gradient itself, and that
        // drawing comes before the lattice.
        backdrop.setFillStart(QColor(0x0D141B));
        backdrop.setFillMiddle(QColor(0x101828));
        backdrop.setFillEnd(QColor(0x17130F));

        RecordingDevice device(size);
        {
            QPainter painter(&device);
            backdrop.paint(&painter);
        }
        const RecordingEngine::Drawing& fill = device.engine().paths.constFirst();
        QCOMPARE(fill.path.boundingRect(), QRectF(QPointF(0, 0), QSizeF(size)));
        QCOMPARE(fill.brush.style(), Qt::LinearGradientPattern);
        const auto* gradient = static_cast<const QLinearGradient*>(fill.brush.gradient());
        QCOMPARE(gradient->start(), QPointF(0, 0));
        QCOMPARE(gradient->finalStop(), QPointF(size.width(), size.height()));
        QCOMPARE(gradient->stops(),
            QGradientStops({ { 0, QColor(0x0D141B) }, { 0.58, QColor(0x101828) }, { 1, QColor(0x17130F) } }));

        // The recording engine rasterises nothing, so the corners are examined in a second paint
        // into a real image. It starts transparent with an alpha channel, so a pixel that was cut
        // away reads as alpha 0.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            backdrop.paint(&painter);
        }
        const QRect r = image.rect();
        const QList<QPoint> corners { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() };
        QString found;
        // Each corner becomes one character: 1 for cut away, 0 for opaque and ? for partly
        // covered, which matches no expected string.
        for (const QPoint corner : corners)
            found += qAlpha(image.pixel(corner)) == 0 ? u'1' : qAlpha(image.pixel(corner)) == 255 ? u'0' : u'?';
        QCOMPARE(found, cut);
        // A radius of 80 in a height of 96 is held to 48. That is why the edge points below start
        // at x = 49 and, mirrored from the right, at width - 50: they are just past the largest
        // possible arc.
        const qreal limit = std::min(std::max(top, bottom), size.height() / 2.0);
        // Opaque along the top and bottom edges between the corners, each radius at most half the height.
        for (const QPoint edge : { QPoint(size.width() / 2, 0), QPoint(size.width() / 2, size.height() - 1),
                 QPoint(49, 0), QPoint(size.width() - 50, size.height() - 1) })
            QCOMPARE(qAlpha(image.pixel(edge)), 255);
        // The arc is antialiased: some pixels along it are partly covered.
        if (limit > 0) {
            // Looks along the third pixel row of the top-left corner. With a radius of 16 the arc
            // crosses it at about x = 7.4, so pixel 7 is partly covered. A row of the table with
            // rounding needs a top radius to pass.
            int partial = 0;
            for (int x = 0; x < int(limit); ++x)
                partial += (qAlpha(image.pixel(x, 2)) > 0 && qAlpha(image.pixel(x, 2)) < 255);
            QVERIFY(partial > 0);
        }
    }

    void shouldRepaint_data()
    {
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("repaints");

        QTest::newRow("compact by compact") << true << true << false;
        QTest::newRow("wide by wide") << false << false << false;
        QTest::newRow("compact by wide") << true << false << true;
        QTest::newRow("wide by compact") << false << true << true;
    }

    void shouldRepaint()
    {
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QFETCH(bool, repaints);
        // The new painter is asked and the old one is its argument, so the row names read as
        // previous by next.
        QCOMPARE(MoroccanPatternPainter(next).shouldRepaint(MoroccanPatternPainter(previous)), repaints);
    }

    // The item in a real window: how many paints a change costs.
    void itemRepaintsOnlyForVariantOrSize_data()
    {
        QTest::addColumn<bool>("startCompact");
        QTest::addColumn<bool>("nextCompact");
        QTest::addColumn<QRectF>("nextGeometry");
        QTest::addColumn<int>("paints");
        QTest::addColumn<int>("notifications");

        // Must agree with the size and position the item starts with, or the rows that expect no
        // paint would change the geometry.
        const QRectF start(0, 0, 400, 96);
        QTest::newRow("same variant again") << true << true << start << 0 << 0;
        QTest::newRow("wide set again") << false << false << start << 0 << 0;
        QTest::newRow("compact to wide") << true << false << start << 1 << 1;
        QTest::newRow("wide to compact") << false << true << start << 1 << 1;
        QTest::newRow("wider") << true << true << QRectF(0, 0, 480, 96) << 1 << 0;
        QTest::newRow("taller") << false << false << QRectF(0, 0, 400, 120) << 1 << 0;
        QTest::newRow("moved only") << true << true << QRectF(10, 20, 400, 96) << 0 << 0;
        // Two changes made before the next frame are merged into one paint. Only the change of
        // variant is notified through compactChanged, which is why a change of size alone expects
        // 0.
        QTest::newRow("variant and size together") << true << false << QRectF(0, 0, 1000, 108) << 1 << 1;
    }

    void itemRepaintsOnlyForVariantOrSize()
    {
        QFETCH(bool, startCompact);
        QFETCH(bool, nextCompact);
        QFETCH(QRectF, nextGeometry);
        QFETCH(int, paints);
        QFETCH(int, notifications);

        // Declared before the item so that it is destroyed after it: setParentItem() makes a
        // visual parent and does not pass ownership of an object on the stack.
        QQuickWindow window;
        window.resize(1100, 200);
        CountingBackdrop backdrop;
        backdrop.setCompact(startCompact);
        backdrop.setSize({ 400, 96 });
        backdrop.setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        (void)window.grabWindow(); // a frame rendered on the spot, so everything pending is painted
        QVERIFY(backdrop.paints > 0);
        // Taken after the first frame, since showing the item costs at least one paint that does
        // not belong to the change under test.
        const int before = backdrop.paints;

        QSignalSpy changed(&backdrop, &MoroccanHeroBackdrop::compactChanged);
        backdrop.setCompact(nextCompact);
        backdrop.setPosition(nextGeometry.topLeft());
        backdrop.setSize(nextGeometry.size());
        (void)window.grabWindow();
        // The second frame also catches a repaint that was scheduled late, so a count of 0 means
        // that none was still waiting.
        QCoreApplication::processEvents(); // any frame the change asked for has nothing left to paint
        (void)window.grabWindow();

        QCOMPARE(backdrop.paints - before, paints);
        QCOMPARE(changed.size(), notifications);
        QCOMPARE(backdrop.compact(), nextCompact);
    }

    // The outer ring of cells and most of both glows lie outside the item: none of it may show.
    void staysInsideItsArea()
    {
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(600, 200);
        MoroccanHeroBackdrop backdrop;
        backdrop.setCompact(false);
        // Leaves at least 50 px free on every side, room in which the outer cells and the
        // overhanging glows would show if they were not clipped.
        const QRect area(100, 50, 400, 96);
        backdrop.setPosition(area.topLeft());
        backdrop.setSize(area.size());
        backdrop.setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage frame = window.grabWindow();
        int inside = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                // The mask drops the alpha byte, so a pixel counts as black by its colour alone.
                const bool black = (frame.pixel(x, y) & 0xFFFFFF) == 0;
                if (!area.contains(x, y))
                    QVERIFY2(black, qPrintable(QStringLiteral("drawn outside at (%1, %2)").arg(x).arg(y)));
                else
                    inside += black ? 0 : 1;
            }
        }
        // Without this, an item that painted nothing at all would pass.
        QVERIFY(inside > 0);
    }

    // The backdrop as a banner uses it: loaded from QML, over the banner's gradient, clicks going through.
    void onBannerFromQml_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("wide") << false << QSize(1000, 108) << "backdrop_wide.png";
        QTest::newRow("compact") << true << QSize(400, 96) << "backdrop_compact.png";
    }

    void onBannerFromQml()
    {
        QFETCH(bool, compact);
        QFETCH(QSize, size);
        QFETCH(QString, screenshot);

        // Declared before the engine, and so destroyed after it, because the handler connected
        // below writes into it by reference.
        korvane::test::ConsoleCapture console;
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                console.warnings.append(error.toString());
        });
        // Fills width, height and variant into the template in that order. The template's square
        // has the banner's diagonal as its side, so it covers the banner at any rotation. At 400
        // by 96 it is turned by 13.5 - 90 = -76.5 degrees, which points its top-to-bottom gradient
        // at the bottom-right corner.
        engine.loadData(QString::fromLatin1(kBannerQml)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(compact ? QStringLiteral("true") : QStringLiteral("false"))
                            .toUtf8());
        // QML that fails to load leaves no root object, so this comes before the first access to
        // the list.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(window);
        auto* backdrop = window->findChild<MoroccanHeroBackdrop*>(QStringLiteral("backdrop"));
        QVERIFY(backdrop);
        QCOMPARE(backdrop->compact(), compact);

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The template gives the backdrop no size of its own; this shows that the anchors made it
        // fill the banner.
        QCOMPARE(backdrop->size(), QSizeF(size));
        const QImage withBackdrop = window->grabWindow();
        QCOMPARE(withBackdrop.size(), size);
        if (const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR"); !dir.isEmpty())
            QVERIFY(withBackdrop.save(dir + QLatin1Char('/') + screenshot));

        // Faint: it changes most of the banner a little and nowhere much. Where three outlines cross, the
        // lines add up to about 60 levels out of 255; an opaque stroke would reach 200 and more.
        backdrop->setVisible(false);
        const QImage bannerOnly = window->grabWindow();
        backdrop->setVisible(true);
        int largest = 0;
        qint64 changedPixels = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = withBackdrop.pixel(x, y);
                const QRgb b = bannerOnly.pixel(x, y);
                // The largest difference of the three channels, so a shift in a single colour is
                // not averaged away.
                const int d = std::max(
                    { std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
                largest = std::max(largest, d);
                changedPixels += (d > 0);
            }
        }
        // The lower bound fails a backdrop that is missing or hardly visible, the upper one a
        // backdrop painted too strongly.
        QVERIFY2(largest > 16 && largest < 96, qPrintable(QStringLiteral("largest change %1").arg(largest)));
        QVERIFY2(changedPixels > qint64(size.width()) * size.height() / 2,
            qPrintable(QStringLiteral("%1 pixels changed").arg(changedPixels)));

        // The MouseArea lies beneath the backdrop, so the click is counted only if the backdrop
        // lets it through.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(size.width() / 2, size.height() / 2));
        QCOMPARE(window->property("clicks").toInt(), 1);

        // Comes last so that warnings raised while rendering, hiding or clicking are included, not
        // just those from loading.
        QVERIFY2(console.warnings.isEmpty(), qPrintable(console.warnings.join(QLatin1Char('\n'))));
    }
};

KORVANE_TEST_MAIN(BackdropTest)
#include "backdrop_test.moc"
