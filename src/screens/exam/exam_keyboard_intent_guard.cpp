/*
 * Filters the key events of the window the item sits in, before that window hands them to its
 * focused item. itemChange() follows the item from window to window, and watch() moves the filter
 * along. eventFilter() then asks in turn whether the key is listed, whether the focus falls under
 * this item and whether the predicate refuses, and swallows the event when all three hold.
 */
#include "screens/exam/exam_keyboard_intent_guard.h"

#include <QJSEngine>
#include <QKeyEvent>
#include <QQuickWindow>

namespace korvane {

namespace {

QString typeNameOf(const QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    const QString declared = QString::fromLatin1(meta->className());
    // Types declared in QML carry a generated suffix; their nearest C++ base says what they are.
    while (meta && QByteArray(meta->className()).contains("_QML"))
        meta = meta->superClass();
    const QString native = meta ? QString::fromLatin1(meta->className()) : QString();
    // An item declared in QML over a text input gives "Field_QMLTYPE_3/QQuickTextInput"; a plain
    // C++ item gives its class name once, with no slash.
    return native.isEmpty() || native == declared ? declared : declared + QLatin1Char('/') + native;
}

} // namespace

ExamKeyboardIntentGuard::ExamKeyboardIntentGuard(QQuickItem* parent)
    : QQuickItem(parent)
{
}

ExamKeyboardIntentGuard::~ExamKeyboardIntentGuard()
{
    // The QPointer is null here if the window was destroyed first.
    if (_window)
        _window->removeEventFilter(this);
}

void ExamKeyboardIntentGuard::setPredicate(const QJSValue& predicate)
{
    _predicate = predicate;
    emit predicateChanged();
}

QStringList ExamKeyboardIntentGuard::focusChain(const QQuickItem* focused)
{
    QStringList chain;
    for (const QQuickItem* item = focused; item; item = item->parentItem())
        chain.append(typeNameOf(item));
    return chain;
}

bool ExamKeyboardIntentGuard::isIntentKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

void ExamKeyboardIntentGuard::itemChange(ItemChange change, const ItemChangeData& data)
{
    // The window is null when the item leaves its scene, which takes the filter off.
    if (change == ItemSceneChange)
        watch(data.window);
    QQuickItem::itemChange(change, data);
}

void ExamKeyboardIntentGuard::watch(QQuickWindow* window)
{
    if (_window == window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
}

bool ExamKeyboardIntentGuard::guards(const QQuickItem* focused) const
{
    if (!isVisible())
        return false;
    // Keys with no focused control would land on the screen itself.
    if (!focused)
        return true;
    // isAncestorOf() is false for the item itself, hence the separate test. Focus elsewhere in the
    // window is left alone.
    return focused == this || isAncestorOf(focused);
}

bool ExamKeyboardIntentGuard::allows(const QQuickItem* focused) const
{
    // Without a callable predicate or a QML engine, nothing is refused.
    if (!_predicate.isCallable())
        return true;
    QJSEngine* engine = qjsEngine(this);
    if (!engine)
        return true;
    QJSValue predicate = _predicate;
    return predicate.call({ engine->toScriptValue(focusChain(focused)) }).toBool();
}

QQuickItem* ExamKeyboardIntentGuard::controlWithin(QQuickItem* point, bool forward)
{
    // The point's own controls follow it in the focus chain; the first one outside ends them.
    QQuickItem* found = nullptr;
    QQuickItem* item = point;
    // The walk goes forward for both keys: with controls A, B and C inside, Tab stops at A and
    // Shift+Tab runs on to C. The limit ends it should the chain neither leave the point nor
    // return to it.
    for (int steps = 0; steps < 1000; ++steps) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == point || !point->isAncestorOf(item))
            break;
        found = item;
        if (forward)
            break;
    }
    return found;
}

bool ExamKeyboardIntentGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QQuickItem* focused = _window->activeFocusItem();
        if (isIntentKey(key->key()) && guards(focused) && !allows(focused)) {
            // From the focus point, Tab enters the content it holds rather than leaving the keys
            // stuck there (as after a dialog closes over a control that has gone).
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            // A ShortcutOverride comes before its KeyPress: moving the focus that early would have
            // the press judged against the new control.
            if (tab && focused && event->type() == QEvent::KeyPress) {
                const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                if (QQuickItem* control = controlWithin(focused, forward))
                    control->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            // Accepting the override keeps shortcuts from taking the key; returning true stops the
            // event before the window handles it.
            event->accept();
            return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

} // namespace korvane
