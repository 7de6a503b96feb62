/*
 * Paints a banner's decoration in layers: optional diagonal fill, lattice, two corner glows,
 * horizontal shading, and last the cut that rounds the corners. The setters store a value, signal
 * and ask for a repaint only when it differs from the current one; paint() then reads the stored
 * values and derives all geometry from the item's current size. The compact flag lives in the
 * pattern painter alone, so the lattice and the glows cannot disagree about the variant.
 */
#include "moroccan_hero_backdrop.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace korvane {

namespace {

struct Glow {
    qreal diameter;
    QPointF offset; // from the near corner of the area; negative reaches outside it
    QRgb rgb;
    // Opacity at the centre; middleOpacity applies halfway to the rim, where the glow has nearly
    // faded, and the rim itself is fully transparent.
    qreal innerOpacity;
    qreal middleOpacity;
};

struct GlowPair {
    Glow topLeft;
    Glow bottomRight;
};

GlowPair glowsOf(bool compact)
{
    if (compact)
        return { .topLeft = { 152, { -36, -28 }, 0xB0894F, 0.14, 0.03 },
            .bottomRight = { 168, { -24, -40 }, 0xE7D7BC, 0.14, 0.04 } };
    return { .topLeft = { 190, { -44, -34 }, 0xB0894F, 0.14, 0.03 },
        .bottomRight = { 216, { -30, -50 }, 0xE7D7BC, 0.14, 0.04 } };
}

// The colour literals carry no alpha byte; fromRgb ignores alpha and yields an opaque colour, so
// the opacity has to be set afterwards.
QColor withOpacity(QRgb rgb, qreal opacity)
{
    QColor colour = QColor::fromRgb(rgb);
    colour.setAlphaF(float(opacity));
    return colour;
}

void paintGlow(QPainter& painter, const QRectF& square, const Glow& glow)
{
    // The gradient's radius is half the square's width, so it reaches zero exactly at the
    // ellipse's edge and no rim shows.
    QRadialGradient gradient(square.center(), square.width() / 2);
    gradient.setColorAt(0, withOpacity(glow.rgb, glow.innerOpacity));
    gradient.setColorAt(0.5, withOpacity(glow.rgb, glow.middleOpacity));
    gradient.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(square);
}

} // namespace

MoroccanHeroBackdrop::MoroccanHeroBackdrop(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    // Banner content sits above the backdrop and anything below it must stay clickable.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setAntialiasing(true);
}

void MoroccanHeroBackdrop::setCompact(bool compact)
{
    // The painter is replaced whole, and before the signal, so a listener reading compact()
    // already sees the new variant.
    const MoroccanPatternPainter replacement(compact);
    if (!replacement.shouldRepaint(_painter))
        return;
    _painter = replacement;
    emit compactChanged();
    update();
}

// Shared by the radius and colour setters. They all emit the same shapeChanged, so a change to one
// also re-evaluates bindings on the others.
template <typename T> void MoroccanHeroBackdrop::_setShape(T& member, const T& value)
{
    if (member == value)
        return;
    member = value;
    emit shapeChanged();
    update();
}

void MoroccanHeroBackdrop::setTopRadius(qreal radius)
{
    _setShape(_topRadius, radius);
}
void MoroccanHeroBackdrop::setBottomRadius(qreal radius)
{
    _setShape(_bottomRadius, radius);
}
void MoroccanHeroBackdrop::setFillStart(const QColor& colour)
{
    _setShape(_fillStart, colour);
}
void MoroccanHeroBackdrop::setFillMiddle(const QColor& colour)
{
    _setShape(_fillMiddle, colour);
}
void MoroccanHeroBackdrop::setFillEnd(const QColor& colour)
{
    _setShape(_fillEnd, colour);
}

QPainterPath MoroccanHeroBackdrop::outline(QSizeF area, qreal topRadius, qreal bottomRadius)
{
    // Limiting radii to half the shorter side keeps opposite arcs from overlapping: in a 200 × 60
    // area the limit is 30, so a radius of 40 is drawn as 30. A negative radius becomes 0.
    const qreal limit = std::min(area.width(), area.height()) / 2;
    const qreal top = std::clamp(topRadius, 0.0, limit);
    const qreal bottom = std::clamp(bottomRadius, 0.0, limit);
    const qreal w = area.width();
    const qreal h = area.height();
    QPainterPath path;
    path.moveTo(top, 0);
    path.lineTo(w - top, 0);
    // Angles count counterclockwise from three o'clock, so a sweep of -90 runs clockwise with the
    // outline. Each arc starts where the line before it ended; a radius of 0 leaves a square
    // corner.
    path.arcTo(QRectF(w - 2 * top, 0, 2 * top, 2 * top), 90, -90);
    path.lineTo(w, h - bottom);
    path.arcTo(QRectF(w - 2 * bottom, h - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.lineTo(bottom, h);
    path.arcTo(QRectF(0, h - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.lineTo(0, top);
    path.arcTo(QRectF(0, 0, 2 * top, 2 * top), 180, -90);
    path.closeSubpath();
    return path;
}

void MoroccanHeroBackdrop::paint(QPainter* painter)
{
    // The painted texture is exactly the item's size, so everything reaching past the edges (the
    // outer ring of cells, most of both glows) is clipped to the banner.
    const QSizeF area = size();
    const GlowPair glows = glowsOf(compact());

    painter->setRenderHint(QPainter::Antialiasing);
    // One visible colour is enough to paint the fill; transparent stops among the three then fade
    // it out locally.
    if (_fillStart.alpha() > 0 || _fillMiddle.alpha() > 0 || _fillEnd.alpha() > 0) {
        QLinearGradient fill(0, 0, area.width(), area.height());
        fill.setColorAt(0, _fillStart);
        fill.setColorAt(0.58, _fillMiddle);
        fill.setColorAt(1, _fillEnd);
        painter->fillRect(QRectF(QPointF(0, 0), area), fill);
    }
    _painter.paint(*painter, area);

    const Glow& tl = glows.topLeft;
    paintGlow(*painter, QRectF(tl.offset, QSizeF(tl.diameter, tl.diameter)), tl);

    const Glow& br = glows.bottomRight;
    // The offset is measured inwards from the bottom-right corner, so subtracting a negative one
    // moves outwards. In an 800 × 200 area the wide glow's square ends at (830, 250) and, 216
    // across, starts at (614, 34).
    const QPointF bottomRightCorner(area.width() - br.offset.x(), area.height() - br.offset.y());
    paintGlow(
        *painter, QRectF(bottomRightCorner - QPointF(br.diameter, br.diameter), QSizeF(br.diameter, br.diameter)), br);

    // Darkens both ends and leaves the banner untouched at 56% of its width, for example at x =
    // 560 of 1000.
    QLinearGradient shading(0, 0, area.width(), 0);
    shading.setColorAt(0, withOpacity(0x0D141B, 0.28));
    shading.setColorAt(0.56, Qt::transparent);
    shading.setColorAt(1, withOpacity(0x17130F, 0.16));
    painter->fillRect(QRectF(QPointF(0, 0), area), shading);

    // What lies outside the rounded outline is cut away, its edge antialiased, which a clip path
    // would not be.
    if (_topRadius > 0 || _bottomRadius > 0) {
        QPainterPath corners;
        corners.addRect(QRectF(QPointF(0, 0), area));
        corners.addPath(outline(area, _topRadius, _bottomRadius)); // odd-even: the corners only
        // This mode erases what is already painted in proportion to the source's alpha, so only
        // the opacity of the black matters. It has to follow every other layer, since anything
        // painted later would fill the corners again.
        painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter->fillPath(corners, Qt::black);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

} // namespace korvane
