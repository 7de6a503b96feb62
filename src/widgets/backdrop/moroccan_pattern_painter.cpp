#include "moroccan_pattern_painter.h"

#include <QPainter>
#include <QPen>
#include <QtMath>

#include <array>
#include <cmath>

namespace korvane {

namespace {

constexpr qreal kOctagonRotation = 22.5; // puts an edge, not a vertex, at the top and bottom

QColor withOpacity(QRgb rgb, qreal opacity)
{
    QColor colour = QColor::fromRgb(rgb);
    colour.setAlphaF(float(opacity));
    return colour;
}

QPen outlinePen(QRgb rgb, qreal opacity, qreal width)
{
    QPen pen(withOpacity(rgb, opacity), width);
    // Sharp star points: a bevel would blunt them into small notches.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPointF vertexAt(QPointF centre, qreal radius, qreal angleDegrees)
{
    const qreal angle = qDegreesToRadians(angleDegrees);
    return { centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle) };
}

} // namespace

LatticeMetrics LatticeMetrics::of(bool compact)
{
    if (compact)
        return { .cellSize = 40, .outerOctagonStroke = 0.8, .starStroke = 0.72, .innerOctagonStroke = 0.5 };
    return { .cellSize = 48, .outerOctagonStroke = 0.95, .starStroke = 0.85, .innerOctagonStroke = 0.65 };
}

QList<QPointF> LatticeLayout::centres() const
{
    QList<QPointF> result;
    result.reserve(cellCount());
    for (const LatticeRow& row : rows) {
        for (const qreal x : columns)
            result.append({ x + row.shift, row.y });
    }
    return result;
}

LatticeLayout layoutLattice(QSizeF area, bool compact)
{
    LatticeLayout layout { .metrics = LatticeMetrics::of(compact), .rows = {}, .columns = {} };
    const qreal s = layout.metrics.cellSize;
    const qreal p = layout.metrics.rowPitch();

    // y advances by repeated addition, as the banners have always been drawn: k × p differs from
    // it in the last bit, and at a height that is a multiple of the pitch that bit decides
    // whether the last row is drawn.
    for (qreal y = -p; y <= area.height() + p; y += p) {
        const int k = int(std::lround(y / p));
        layout.rows.append({ .index = k, .y = y, .shift = (k % 2 != 0) ? s / 2 : 0.0 });
    }
    for (qreal x = -s; x <= area.width() + s; x += s)
        layout.columns.append(x);
    return layout;
}

QPainterPath buildStar(QPointF centre, qreal outerRadius, qreal innerRadius)
{
    QPainterPath path;
    path.moveTo(vertexAt(centre, outerRadius, -90));
    for (int i = 1; i < 16; ++i)
        path.lineTo(vertexAt(centre, (i % 2 == 0) ? outerRadius : innerRadius, i * 22.5 - 90));
    path.closeSubpath();
    return path;
}

QPainterPath buildPolygon(QPointF centre, qreal radius, qreal rotationDegrees)
{
    QPainterPath path;
    path.moveTo(vertexAt(centre, radius, rotationDegrees - 90));
    for (int i = 1; i < 8; ++i)
        path.lineTo(vertexAt(centre, radius, i * 45 + rotationDegrees - 90));
    path.closeSubpath();
    return path;
}

CellOutlines cellOutlines(QPointF centre, qreal cellSize)
{
    return {
        .outerOctagon = buildPolygon(centre, 0.47 * cellSize, kOctagonRotation),
        .star = buildStar(centre, 0.44 * cellSize, 0.18 * cellSize),
        .innerOctagon = buildPolygon(centre, 0.22 * cellSize, kOctagonRotation),
    };
}

void MoroccanPatternPainter::paint(QPainter& painter, QSizeF area) const
{
    const LatticeLayout layout = layoutLattice(area, _compact);
    const LatticeMetrics& m = layout.metrics;
    // Warm beige at low opacity: the lattice is a texture of the banner, never a figure on it.
    const std::array<QPen, 3> pens {
        outlinePen(0xF4E9D7, 0.10, m.outerOctagonStroke),
        outlinePen(0xF7EFE3, 0.14, m.starStroke),
        outlinePen(0xD0B07A, 0.12, m.innerOctagonStroke),
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& centre : layout.centres()) {
        const CellOutlines cell = cellOutlines(centre, m.cellSize);
        painter.setPen(pens[0]);
        painter.drawPath(cell.outerOctagon);
        painter.setPen(pens[1]);
        painter.drawPath(cell.star);
        painter.setPen(pens[2]);
        painter.drawPath(cell.innerOctagon);
    }
    painter.restore();
}

} // namespace korvane
