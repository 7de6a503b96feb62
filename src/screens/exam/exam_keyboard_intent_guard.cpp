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
    return native.isEmpty() || native == declared ? declared : declared + QLatin1Char('/') + native;
}

} // namespace

ExamKeyboardIntentGuard::ExamKeyboardIntentGuard(QQuickItem* parent)
    : QQuickItem(parent)
{
}

ExamKeyboardIntentGuard::~ExamKeyboardIntentGuard()
{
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
    return focused == this || isAncestorOf(focused);
}

bool ExamKeyboardIntentGuard::allows(const QQuickItem* focused) const
{
    if (!_predicate.isCallable())
        return true;
    QJSEngine* engine = qjsEngine(this);
    if (!engine)
        return true;
    QJSValue predicate = _predicate;
    return predicate.call({ engine->toScriptValue(focusChain(focused)) }).toBool();
}

bool ExamKeyboardIntentGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QQuickItem* focused = _window->activeFocusItem();
        if (isIntentKey(key->key()) && guards(focused) && !allows(focused)) {
            event->accept();
            return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

} // namespace korvane
