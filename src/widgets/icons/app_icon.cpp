/*
 * Each setter stores its value as an optional and hands over to _restyle(), which resolves the
 * three into _style and drops the renderer only if the result differs. Nothing is parsed at that
 * point: the next paint() builds a renderer from the icon's source text and keeps it until the
 * name or style changes. The source texts sit in one cache shared by all instances, so a second
 * icon of the same name reads no file.
 */
#include "app_icon.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>

namespace korvane {

namespace {

Q_LOGGING_CATEGORY(lcIcons, "korvane.icons")

// Every icon of the set is read once; views draw the same few icons over and over.
QHash<QString, QByteArray>& sourceCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

} // namespace

AppIcon::AppIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    _restyle();
}

AppIcon::~AppIcon() = default;

void AppIcon::setIcon(const QString& icon)
{
    if (_icon == icon)
        return;
    _icon = icon;
    _renderer.reset();
    // valid() loads the source into the cache, so a wrong name is reported here rather than at
    // paint time. An empty name means no icon and stays silent.
    if (!_icon.isEmpty() && !valid())
        qCWarning(lcIcons).noquote() << "AppIcon: no bundled icon named" << _icon;
    emit iconChanged();
    update();
}

void AppIcon::setSize(qreal size)
{
    if (_size == size)
        return;
    _size = size;
    _restyle();
}

void AppIcon::resetSize()
{
    // Tests whether a size was set, not whether it is zero: a size of 0 can still be reset.
    if (!_size)
        return;
    _size.reset();
    _restyle();
}

void AppIcon::setColor(const QColor& color)
{
    if (_color == color)
        return;
    _color = color;
    _restyle();
}

void AppIcon::resetColor()
{
    if (!_color)
        return;
    _color.reset();
    _restyle();
}

void AppIcon::setStrokeWidth(qreal width)
{
    if (_strokeWidth == width)
        return;
    _strokeWidth = width;
    _restyle();
}

void AppIcon::resetStrokeWidth()
{
    if (!_strokeWidth)
        return;
    _strokeWidth.reset();
    _restyle();
}

void AppIcon::_restyle()
{
    // Resolved together because one value can move another: going from size 24 to 16 with no
    // stroke width set also takes the stroke from 1.85 to 1.9.
    const IconStyle style = resolveIconStyle(_size, _color, _strokeWidth);
    const bool changed
        = style.size != _style.size || style.color != _style.color || style.strokeWidth != _style.strokeWidth;
    _style = style;
    setImplicitSize(_style.size, _style.size);
    if (!changed)
        return;
    _renderer.reset();
    emit styleChanged();
    update();
}

bool AppIcon::valid() const
{
    return !iconSource(_icon).isEmpty();
}

QByteArray AppIcon::iconSource(const QString& name)
{
    if (name.isEmpty())
        return {};
    auto& cache = sourceCache();
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QByteArray source;
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    if (file.open(QIODevice::ReadOnly))
        source = file.readAll();
    cache.insert(name, source); // an unknown name is remembered as empty
    return source;
}

QByteArray AppIcon::styledSvg(const QByteArray& source, const QColor& color, qreal strokeWidth)
{
    // SVG 1.1 colours have no alpha channel: the colour goes in opaque and paint() applies the
    // alpha as the painter's opacity.
    QString text = QString::fromUtf8(source);
    text.replace(QStringLiteral("currentColor"), color.name(QColor::HexRgb));
    // Only attributes already present are rewritten; an element without a stroke-width gets none.
    static const QRegularExpression strokeWidthAttribute(QStringLiteral("stroke-width=\"[^\"]*\""));
    text.replace(strokeWidthAttribute, QStringLiteral("stroke-width=\"%1\"").arg(strokeWidth));
    return text.toUtf8();
}

void AppIcon::paint(QPainter* painter)
{
    if (!_renderer) {
        const QByteArray source = iconSource(_icon);
        if (source.isEmpty())
            return;
        _renderer = std::make_unique<QSvgRenderer>(styledSvg(source, _style.color, _style.strokeWidth));
    }
    // A renderer that failed to parse is kept, so a broken file isn't parsed again on every paint.
    if (!_renderer->isValid())
        return;
    // The icon keeps its square shape in the middle of whatever area it is given.
    const qreal side = std::min({ _style.size, width(), height() });
    // Size 24 in a 40 by 30 item gives a side of 24 placed at (8, 3).
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    painter->save();
    painter->setOpacity(painter->opacity() * _style.color.alphaF());
    _renderer->render(painter, square);
    painter->restore();
}

} // namespace korvane
