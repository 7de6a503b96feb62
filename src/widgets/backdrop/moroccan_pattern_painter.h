#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace korvane {

// What sets the compact lattice (dialog headers, narrow windows) apart from the wide one.
struct LatticeMetrics {
    qreal cellSize;
    qreal outerOctagonStroke;
    qreal starStroke;
    qreal innerOctagonStroke;

    [[nodiscard]] static LatticeMetrics of(bool compact);
    // 0.86 ≈ √3 / 2: with odd rows shifted by half a cell, the centres lie on a near-hexagonal grid.
    [[nodiscard]] qreal rowPitch() const { return 0.86 * cellSize; }
};

struct LatticeRow {
    int index; // y / pitch, rounded: odd rows are the staggered ones
    qreal y;
    qreal shift;
};

// Where the cells of the lattice fall over an area. It reaches one cell beyond every edge so the
// area is covered right up to its border; the backdrop clips what lies outside.
struct LatticeLayout {
    LatticeMetrics metrics;
    QList<LatticeRow> rows;
    QList<qreal> columns; // x of each cell before the row's shift

    [[nodiscard]] qsizetype cellCount() const { return rows.size() * columns.size(); }
    [[nodiscard]] QList<QPointF> centres() const; // row by row, left to right
};

[[nodiscard]] LatticeLayout layoutLattice(QSizeF area, bool compact);

// The outlines drawn at one centre, in drawing order.
struct CellOutlines {
    QPainterPath outerOctagon;
    QPainterPath star;
    QPainterPath innerOctagon;
};

[[nodiscard]] CellOutlines cellOutlines(QPointF centre, qreal cellSize);

// Eight points, the first straight above the centre, alternating with eight inner corners:
// one closed path of 16 vertices.
[[nodiscard]] QPainterPath buildStar(QPointF centre, qreal outerRadius, qreal innerRadius);

// One closed path of 8 vertices, vertex i at i × 45° + rotation − 90° (degrees, y downwards).
[[nodiscard]] QPainterPath buildPolygon(QPointF centre, qreal radius, qreal rotationDegrees);

// Strokes the lattice. Each paint lays it out afresh: the lattice is cheap next to its
// antialiased strokes, and a repaint only ever follows a change of size or variant.
class MoroccanPatternPainter {
public:
    explicit MoroccanPatternPainter(bool compact)
        : _compact(compact)
    {
    }

    [[nodiscard]] bool compact() const { return _compact; }

    void paint(QPainter& painter, QSizeF area) const;

    // Whether this painter, replacing `previous` over an area of unchanged size, must repaint.
    [[nodiscard]] bool shouldRepaint(const MoroccanPatternPainter& previous) const
    {
        return _compact != previous._compact;
    }

private:
    bool _compact;
};

} // namespace korvane
