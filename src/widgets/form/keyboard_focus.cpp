/*
 * Tracks whether a watched item holds active focus that came from the keyboard. The item's focus
 * events set the origin flag from their reason, falling back on the application's last input when
 * the reason says nothing, and update() combines that flag with the item's active focus into the
 * shown state.
 */
#include "widgets/form/keyboard_focus.h"

#include <QCoreApplication>
#include <QFocusEvent>

namespace korvane {

namespace {

// The kind of the application's last input, key or pointer, for focus moves without a reason.
class LastInput : public QObject {
public:
    static bool wasKey()
    {
        // Created on the first call and owned by the application. Input before that call goes
        // unseen, and the answer is false until a key press arrives.
        static LastInput* const watcher = [] {
            auto* created = new LastInput(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(created);
            return created;
        }();
        return watcher->_key;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            _key = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            _key = false;
            break;
        default:
            break;
        }
        // Only observes: returning true would swallow the event for the whole application.
        return false;
    }

private:
    using QObject::QObject;
    bool _key = false;
};

} // namespace

KeyboardFocus::KeyboardFocus(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication::instance())
        LastInput::wasKey(); // start listening before the first focus move
}

void KeyboardFocus::setItem(QQuickItem* item)
{
    if (item == _item)
        return;
    if (_item) {
        _item->removeEventFilter(this);
        disconnect(_item, nullptr, this, nullptr);
    }
    _item = item;
    // The origin belongs to the previous item. A new item that already has focus therefore counts
    // as not shown until a later focus event says otherwise.
    _fromKeyboard = false;
    if (_item) {
        _item->installEventFilter(this);
        connect(_item, &QQuickItem::activeFocusChanged, this, &KeyboardFocus::update);
    }
    update();
    emit itemChanged();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _item && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            _fromKeyboard = event->type() == QEvent::FocusIn;
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            break; // the same focus, back from another window or a menu
        case Qt::OtherFocusReason:
            // A focus move made by code counts as keyboard focus after a key press, but not after
            // a click or touch.
            _fromKeyboard = event->type() == QEvent::FocusIn && LastInput::wasKey();
            break;
        default:
            _fromKeyboard = false;
            break;
        }
        update();
    }
    return false;
}

// Called from both the focus event and activeFocusChanged, so the later of the two settles the
// state; the comparison keeps shownChanged to real changes.
void KeyboardFocus::update()
{
    const bool shown = _item && _item->hasActiveFocus() && _fromKeyboard;
    if (shown == _shown)
        return;
    _shown = shown;
    emit shownChanged();
}

} // namespace korvane
