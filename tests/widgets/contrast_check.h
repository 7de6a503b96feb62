#pragma once

// The contrast of every text a window shows against what is painted beneath it, measured on the
// window's own pixels with the texts left out, so every background counts as drawn: fills,
// translucent layers, gradients, images. A text passes when nine tenths of the pixels under its
// glyphs give it at least the required ratio (an outline or an icon edge under a corner of the
// text does not fail it; a gradient band under its body does).
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace korvane::test {

// What small text needs against its background (WCAG's AA level).
constexpr double kReadableContrast = 4.5;

inline double relativeLuminance(QColor colour)
{
    const auto channel
        = [](double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The WCAG ratio of two opaque colours, 1 to 21.
inline double contrastRatio(QColor a, QColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` at `alpha` over the opaque `below`.
inline QColor blended(QColor top, QColor below, double alpha)
{
    return QColor::fromRgbF(static_cast<float>(top.redF() * alpha + below.redF() * (1 - alpha)),
        static_cast<float>(top.greenF() * alpha + below.greenF() * (1 - alpha)),
        static_cast<float>(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

struct ShownText {
    QQuickItem* item = nullptr;
    QString label; // object name or text, for the report
    QColor colour;
    double opacity = 1; // the colour's alpha times the item's and its ancestors' opacity
    QRectF glyphs; // in scene coordinates
};

namespace contrast_detail {

inline bool isTextItem(const QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

inline double effectiveOpacity(const QQuickItem* item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The part of `item` its clipping ancestors and the window leave visible, in scene coordinates.
inline QRectF visiblePart(const QQuickItem* item, QRectF rect)
{
    for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        if (above->clip())
            rect &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
    }
    if (const QQuickWindow* window = item->window())
        rect &= QRectF(QPointF(0, 0), QSizeF(window->size()));
    return rect;
}

// Where a modal popup is open only the popups' texts are read: the rest lies under its scrim.
// In paint order, lowest first.
inline QList<QQuickItem*> readableRoots(QQuickWindow* window)
{
    QQuickItem* const root
        = window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
    QList<QQuickItem*> popups;
    bool modal = false;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->inherits("QQuickOverlay")) {
            QList<QQuickItem*> children = item->childItems();
            std::stable_sort(children.begin(), children.end(),
                [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
            for (QQuickItem* child : children) {
                if (!child->isVisible())
                    continue;
                if (child->inherits("QQuickPopupItem")) {
                    popups.append(child);
                } else {
                    modal = true; // the dimmer a modal popup lays under itself hides what lies below
                    popups.clear();
                }
            }
            return;
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    return modal ? popups : QList<QQuickItem*> { root };
}

inline QRectF sceneBounds(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace contrast_detail

// Every visible text with words in it under `roots`, placeholders included, but for those a later
// root (a popup above) covers.
inline std::vector<ShownText> shownTexts(const QList<QQuickItem*>& roots)
{
    std::vector<ShownText> texts;
    QList<QRectF> above;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        if (contrast_detail::isTextItem(item) && !item->property("text").toString().trimmed().isEmpty()) {
            const QColor colour = item->property("color").value<QColor>();
            const QRectF glyphs = contrast_detail::visiblePart(
                item, item->mapRectToScene(item->boundingRect() & QRectF(0, 0, item->width(), item->height())));
            const double opacity = colour.alphaF() * contrast_detail::effectiveOpacity(item);
            const bool covered = std::any_of(
                above.begin(), above.end(), [&](const QRectF& cover) { return cover.intersects(glyphs); });
            if (glyphs.width() >= 1 && glyphs.height() >= 1 && opacity > 0.01 && !covered) {
                const QString name = item->objectName();
                texts.push_back(ShownText { item, name.isEmpty() ? item->property("text").toString().left(40) : name,
                    colour, opacity, glyphs });
            }
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    for (qsizetype i = 0; i < roots.size(); ++i) {
        above.clear();
        for (qsizetype j = i + 1; j < roots.size(); ++j)
            above.append(contrast_detail::sceneBounds(roots[j]));
        visit(roots[i]);
    }
    return texts;
}

// The texts of `window` below `minimum` against the pixels beneath them, one line each; `checked`
// counts the texts measured.
inline QStringList lowContrastTexts(QQuickWindow* window, double minimum, int& checked)
{
    const std::vector<ShownText> texts = shownTexts(contrast_detail::readableRoots(window));
    checked = static_cast<int>(texts.size());
    // The window without its texts: opacity leaves every layout as it is.
    std::vector<qreal> opacities;
    for (const ShownText& text : texts) {
        opacities.push_back(text.item->opacity());
        text.item->setOpacity(0);
    }
    // A field's own text is its item: hiding it would hide its background, so its colour goes.
    std::vector<std::pair<QQuickItem*, QColor>> fields;
    for (const ShownText& text : texts) {
        if (!text.item->inherits("QQuickText")) {
            text.item->setOpacity(opacities[&text - texts.data()]);
            fields.emplace_back(text.item, text.colour);
            text.item->setProperty("color", QColor(Qt::transparent));
        }
    }
    const QImage beneath = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i].item->setOpacity(opacities[i]);
    for (const auto& [item, colour] : fields)
        item->setProperty("color", colour);

    QStringList failures;
    const qreal ratio = beneath.devicePixelRatio();
    for (const ShownText& text : texts) {
        const QRect area = QRectF(text.glyphs.topLeft() * ratio, text.glyphs.size() * ratio)
                               .toAlignedRect()
                               .intersected(beneath.rect());
        std::vector<double> ratios;
        QColor worstBackground;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor below = QColor::fromRgb(beneath.pixel(x, y));
                const QColor drawn = blended(QColor(text.colour.rgb()), below, text.opacity);
                ratios.push_back(contrastRatio(drawn, below));
            }
        }
        if (ratios.empty())
            continue;
        const auto tenth = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10);
        std::nth_element(ratios.begin(), tenth, ratios.end());
        if (*tenth >= minimum)
            continue;
        // The background the failing ratio was measured on, for the report.
        for (int y = area.top(); y <= area.bottom() && !worstBackground.isValid(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor below = QColor::fromRgb(beneath.pixel(x, y));
                if (std::abs(contrastRatio(blended(QColor(text.colour.rgb()), below, text.opacity), below) - *tenth)
                    < 0.01) {
                    worstBackground = below;
                    break;
                }
            }
        }
        failures.append(QStringLiteral("%1: %2 at opacity %3 on %4, %5:1")
                            .arg(text.label, text.colour.name(), QString::number(text.opacity, 'f', 2),
                                worstBackground.name(), QString::number(*tenth, 'f', 2)));
    }
    return failures;
}

// The texts of `window` below the readable contrast, one line each; empty when every one reads.
inline QString unreadableTexts(QQuickWindow* window)
{
    int checked = 0;
    const QStringList low = lowContrastTexts(window, kReadableContrast, checked);
    return checked == 0 ? QStringLiteral("(no text measured)") : low.join(QLatin1Char('\n'));
}

} // namespace korvane::test
