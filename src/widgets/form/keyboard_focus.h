#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// Whether an item holds the focus the keyboard gave it, for the focus ring: true after Tab,
// Backtab or a shortcut, and after a focus move the program made right after a key press (a new
// question after Return); false after a click or a move that followed the pointer. Switching
// windows keeps what it was. Qt Quick Controls' own visualFocus forgets it on a window switch and
// plain items have none.
class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit KeyboardFocus(QObject* parent = nullptr);

    QQuickItem* item() const { return _item; }
    void setItem(QQuickItem* item);
    bool shown() const { return _shown; }

signals:
    void itemChanged();
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPointer<QQuickItem> _item;
    bool _fromKeyboard = false;
    bool _shown = false;
};

} // namespace korvane
