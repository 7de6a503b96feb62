#pragma once

#include <QColor>
#include <QRgb>

#include <optional>

namespace korvane {

// What an icon is drawn with once the values its user left out are filled in. Qt has no icon
// theme or text style that an icon inherits from, so what is left out falls through to the
// defaults of the application.
struct IconStyle {
    qreal size = 24;
    QColor color;
    qreal strokeWidth = 0;
};

inline constexpr qreal kDefaultIconSize = 24;
inline constexpr QRgb kDefaultIconColor = 0x101828; // near-black

// Thin strokes look heavier on small icons, so the default width shrinks as the icon grows.
[[nodiscard]] qreal defaultStrokeWidth(qreal size);

[[nodiscard]] IconStyle resolveIconStyle(
    std::optional<qreal> size, std::optional<QColor> color, std::optional<qreal> strokeWidth);

} // namespace korvane
