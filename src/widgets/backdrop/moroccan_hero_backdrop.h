#pragma once

#include "moroccan_pattern_painter.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The decorative layer of the dark banners: the lattice, two soft glows and a horizontal shading,
// painted in one pass as the lowest layer above the banner's gradient. It is pure decoration, so
// every pointer event goes through to whatever lies beneath it.
class MoroccanHeroBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged FINAL)

public:
    explicit MoroccanHeroBackdrop(QQuickItem* parent = nullptr);

    [[nodiscard]] bool compact() const { return _painter.compact(); }
    // Repaints only when the variant really changes. A resize repaints without our help: the
    // scene graph renders a painted item afresh at its new size (a move alone does not).
    void setCompact(bool compact);

    void paint(QPainter* painter) override;

signals:
    void compactChanged();

private:
    MoroccanPatternPainter _painter { false };
};

} // namespace korvane
