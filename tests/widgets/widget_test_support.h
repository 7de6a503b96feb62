#pragma once

#include "platform/local_only_network.h"
#include "support/console_capture.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QTextLayout>
#include <QVariantMap>
#include <QtTest>

#include <functional>
#include <memory>

namespace korvane::test {

// A QML window loaded from source text, its root given `initialProperties`, with every QML warning
// kept so a test can fail on it.
struct QmlView {
    ConsoleCapture console;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    explicit QmlView(const QByteArray& source, const QVariantMap& initialProperties = {})
    {
        installLocalOnlyNetwork(engine);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors)
                console.warnings.append(error.toString());
        });
        engine.setInitialProperties(initialProperties);
        engine.loadData(source);
        if (!engine.rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    }

    [[nodiscard]] bool show() const
    {
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    [[nodiscard]] QString warnings() const { return console.warnings.join(QLatin1Char('\n')); }
};

// Loads a window from source text over a screen's controller, given to it as `property`, the way
// the application's engine would (nothing from the network), and keeps every QML warning in
// `warnings`. The window is not shown yet; null when the source did not make one.
inline QQuickWindow* loadControllerWindow(QQmlApplicationEngine& engine, const QByteArray& source,
    const QString& property, QObject* controller, QStringList& warnings)
{
    installLocalOnlyNetwork(engine);
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlEngine::warnings, [&warnings](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors)
            warnings.append(error.toString());
    });
    engine.setInitialProperties({ { property, QVariant::fromValue(controller) } });
    engine.loadData(source);
    return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
}

// Searches the visual tree, which also reaches the items of open popups.
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

inline QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

inline bool closeTo(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Which of a dark band's corners show what lies beneath it, in the order top left, top right,
// bottom left, bottom right, as "1" or "0": the band's very corner pixel is compared with the
// pixel just outside the band beside it, while a pixel `radius` inside the corner must be dark.
// "----" when the band's inside is not dark where it should be.
inline QString roundedCorners(const QImage& image, const QRectF& band, int radius)
{
    const QRect r = band.toAlignedRect();
    QString corners;
    const struct {
        QPoint corner;
        QPoint outward;
        QPoint inward;
    } probes[] = { { r.topLeft(), { -3, 0 }, { 1, 1 } }, { r.topRight(), { 3, 0 }, { -1, 1 } },
        { r.bottomLeft(), { -3, 0 }, { 1, -1 } }, { r.bottomRight(), { 3, 0 }, { -1, -1 } } };
    for (const auto& probe : probes) {
        const QPoint inside = probe.corner + probe.inward * radius;
        if (qGray(image.pixel(inside)) > 80)
            return QStringLiteral("----");
        const QPoint beside = probe.corner + probe.outward + probe.inward * 1;
        corners += closeTo(image.pixel(probe.corner + probe.inward), image.pixel(beside), 12) ? u'1' : u'0';
    }
    return corners;
}

// Pixels of `image` inside `area` that are (nearly) `colour`.
inline int countPixels(const QImage& image, const QRect& area, QColor colour, int tolerance = 3)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += closeTo(image.pixel(x, y), colour.rgb(), tolerance) ? 1 : 0;
    }
    return count;
}

inline void saveScreenshot(const QImage& image, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("KORVANE_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(image.save(dir + QLatin1Char('/') + name));
    }
}

// Whether `font` draws `text` with other glyphs than its characters' own, as a ligature draws
// "->" as an arrow.
inline bool shapesIntoOtherGlyphs(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> drawn;
    for (const QGlyphRun& run : layout.glyphRuns())
        drawn += run.glyphIndexes();
    return drawn != QRawFont::fromFont(font).glyphIndexesForString(text);
}

// Visible controls a screen reader would find without a name: buttons, fields, check boxes.
// A screen without any control would pass vacuously, so finding none counts as a failure too.
inline QStringList unnamedControls(QQuickItem* root)
{
    QStringList unnamed;
    int controls = 0;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (QAccessibleInterface* control = QAccessible::queryAccessibleInterface(item)) {
            const QAccessible::Role role = control->role();
            const bool named = !control->text(QAccessible::Name).trimmed().isEmpty();
            const bool isControl
                = role == QAccessible::Button || role == QAccessible::EditableText || role == QAccessible::CheckBox;
            controls += isControl ? 1 : 0;
            if (isControl && !named)
                unnamed.append(
                    QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName());
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    if (controls == 0)
        unnamed.append(QStringLiteral("(no control found)"));
    return unnamed;
}

} // namespace korvane::test
