#pragma once

#include "moroccan_pattern_painter.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The decorative layer of the dark banners: the lattice, two soft glows and a horizontal shading,
// painted in one pass as the lowest layer above the banner's gradient. It is pure decoration, so
// every pointer event goes through to whatever lies beneath it.
//
// It can also paint the banner's own diagonal gradient beneath the pattern, and round the
// banner's corners: the software renderer clips children to their bounds only, never to a
// rounded shape, so a banner inside a rounded container draws its corners itself, and what lies
// outside them shows the container beneath.
class MoroccanHeroBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged FINAL)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged FINAL)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged FINAL)
    // The banner's gradient from its top-left to its bottom-right corner; none while all three
    // are transparent.
    Q_PROPERTY(QColor fillStart READ fillStart WRITE setFillStart NOTIFY shapeChanged FINAL)
    Q_PROPERTY(QColor fillMiddle READ fillMiddle WRITE setFillMiddle NOTIFY shapeChanged FINAL)
    Q_PROPERTY(QColor fillEnd READ fillEnd WRITE setFillEnd NOTIFY shapeChanged FINAL)

public:
    explicit MoroccanHeroBackdrop(QQuickItem* parent = nullptr);

    [[nodiscard]] bool compact() const { return _painter.compact(); }
    // Repaints only when the variant really changes. A resize repaints without our help: the
    // scene graph renders a painted item afresh at its new size (a move alone does not).
    void setCompact(bool compact);

    [[nodiscard]] qreal topRadius() const { return _topRadius; }
    void setTopRadius(qreal radius);
    [[nodiscard]] qreal bottomRadius() const { return _bottomRadius; }
    void setBottomRadius(qreal radius);
    [[nodiscard]] QColor fillStart() const { return _fillStart; }
    void setFillStart(const QColor& colour);
    [[nodiscard]] QColor fillMiddle() const { return _fillMiddle; }
    void setFillMiddle(const QColor& colour);
    [[nodiscard]] QColor fillEnd() const { return _fillEnd; }
    void setFillEnd(const QColor& colour);

    // The banner's outline: a rectangle of the given size with its top and bottom corners rounded
    // by the given radii, each at most half the shorter side.
    [[nodiscard]] static QPainterPath outline(QSizeF area, qreal topRadius, qreal bottomRadius);

    void paint(QPainter* painter) override;

signals:
    void compactChanged();
    void shapeChanged();

private:
    template <typename T> void _setShape(T& member, const T& value);

    MoroccanPatternPainter _painter { false };
    qreal _topRadius = 0;
    qreal _bottomRadius = 0;
    QColor _fillStart { Qt::transparent };
    QColor _fillMiddle { Qt::transparent };
    QColor _fillEnd { Qt::transparent };
};

} // namespace korvane
