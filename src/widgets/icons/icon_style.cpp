/*
 * Fills in whatever was left unset, the stroke width last because its default depends on the
 * resolved size.
 */
#include "icon_style.h"

namespace korvane {

qreal defaultStrokeWidth(qreal size)
{
    if (size <= 14)
        return 1.95;
    if (size <= 18)
        return 1.9;
    // Exclusive, unlike the two bounds above: 18 gives 1.9, 39 gives 1.85 and 40 already 1.75.
    if (size < 40)
        return 1.85;
    return 1.75;
}

IconStyle resolveIconStyle(std::optional<qreal> size, std::optional<QColor> color, std::optional<qreal> strokeWidth)
{
    IconStyle style;
    style.size = size.value_or(kDefaultIconSize);
    style.color = color.value_or(QColor::fromRgb(kDefaultIconColor));
    style.strokeWidth = strokeWidth.value_or(defaultStrokeWidth(style.size));
    return style;
}

} // namespace korvane
