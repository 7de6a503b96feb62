#pragma once

#include "icon_style.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QSvgRenderer;

namespace korvane {

// One icon of the bundled stroke icon set (":/icons/<name>.svg"), drawn with QtSvg. Colour and
// stroke width are written into the SVG text before it is rendered, because shader recolouring
// draws nothing on the software renderer.
//
// `size`, `color` and `strokeWidth` read back the values the icon is drawn with; setting one to
// undefined from QML gives it back to the defaults (see resolveIconStyle).
class AppIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged FINAL)
    Q_PROPERTY(qreal size READ size WRITE setSize RESET resetSize NOTIFY styleChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor NOTIFY styleChanged FINAL)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth RESET resetStrokeWidth NOTIFY styleChanged FINAL)
    Q_PROPERTY(bool valid READ valid NOTIFY iconChanged FINAL)

public:
    explicit AppIcon(QQuickItem* parent = nullptr);
    ~AppIcon() override;

    [[nodiscard]] QString icon() const { return _icon; }
    void setIcon(const QString& icon);

    [[nodiscard]] qreal size() const { return _style.size; }
    void setSize(qreal size);
    void resetSize();
    [[nodiscard]] QColor color() const { return _style.color; }
    void setColor(const QColor& color);
    void resetColor();
    [[nodiscard]] qreal strokeWidth() const { return _style.strokeWidth; }
    void setStrokeWidth(qreal width);
    void resetStrokeWidth();

    // Whether the name is an icon of the bundled set.
    [[nodiscard]] bool valid() const;

    // The SVG text as it is rendered: the set's file with our colour and stroke width written in.
    [[nodiscard]] static QByteArray styledSvg(const QByteArray& source, const QColor& color, qreal strokeWidth);
    [[nodiscard]] static QByteArray iconSource(const QString& name);

    void paint(QPainter* painter) override;

signals:
    void iconChanged();
    void styleChanged();

private:
    void _restyle();

    QString _icon;
    std::optional<qreal> _size;
    std::optional<QColor> _color;
    std::optional<qreal> _strokeWidth;
    IconStyle _style;
    std::unique_ptr<QSvgRenderer> _renderer; // built lazily for the current icon and style
};

} // namespace korvane
