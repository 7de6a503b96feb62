#pragma once

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace korvane {

// Wraps the exam screen's content. Enter, Space, Tab and the arrow keys reach the focused control
// while `predicate` allows it, given the type names of the focused item and its ancestors, nearest
// first. Refused (nothing focused, or the content's own focus point), they reach nothing behind;
// Tab and Shift+Tab there move the focus to the point's first or last control. Every other key
// passes untouched.
class ExamKeyboardIntentGuard : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QJSValue predicate READ predicate WRITE setPredicate NOTIFY predicateChanged FINAL)

public:
    explicit ExamKeyboardIntentGuard(QQuickItem* parent = nullptr);
    ~ExamKeyboardIntentGuard() override;

    [[nodiscard]] QJSValue predicate() const { return _predicate; }
    void setPredicate(const QJSValue& predicate);

    // Each item as "<its QML type>/<the C++ type it builds on>", so that a field declared in QML
    // is still known by what it is.
    static QStringList focusChain(const QQuickItem* focused);
    static bool isIntentKey(int key);

signals:
    void predicateChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool guards(const QQuickItem* focused) const;
    [[nodiscard]] bool allows(const QQuickItem* focused) const;
    void watch(QQuickWindow* window);
    // The first (or last) item that takes the focus inside `point`, if any.
    static QQuickItem* controlWithin(QQuickItem* point, bool forward);

    QJSValue _predicate;
    QPointer<QQuickWindow> _window;
};

} // namespace korvane
