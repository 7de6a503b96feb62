/*
 * Loads small QML scenes into real windows and checks the alert dialog from outside: its geometry,
 * texts and pixels, what a screen reader would hear, and how it answers mouse and keyboard. Most
 * tests go through OpenDialog, whose open() has to succeed before item() or frame() can be used,
 * since both read the loaded window or dialog. The keyboard test builds its own view because it
 * needs a text field that loses and regains focus. Each test run creates a fresh window, so
 * changes to the dialog's properties don't carry over, and ends by requiring that no QML warnings
 * were collected.
 */
#include "support/test_main.h"
#include "widget_test_support.h"
#include "widgets/icons/app_icon.h"

#include <QAccessible>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced from C++ like this, or the linker may drop
// it and "import Korvane.Widgets" in the scenes below would not resolve.
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::test::findItem;
using korvane::test::QmlView;
using korvane::test::sceneRect;

namespace {

// The dialog over a plain page, as a screen opens it.
const char* const kDialogQml = R"(
import QtQuick
import Korvane.Widgets

Window {
    width: 900
    height: 640
    color: "#F4F1EA"
    property alias dialog: dialog

    DesktopAlertDialog {
        id: dialog
        objectName: "dialog"
        title: "Examen termine"
        message: "Vous avez quitte le mode plein ecran une seconde fois. Votre examen a ete soumis automatiquement."
        icon: "shield-off"
        accentColor: "#D92D20"
        dismissible: false
        actions: [{ id: "quit", label: "Quitter l’examen", style: "filled" }]
    }
}
)";

// The dialog over a page where the student is typing.
const char* const kTypingQml = R"(
import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets

Window {
    width: 900
    height: 640
    property alias dialog: dialog

    TextField {
        objectName: "field"
        width: 300
    }
    DesktopAlertDialog {
        id: dialog
        title: "Avertissement"
        message: "Restez dans la fenetre de l examen."
        icon: "alert-triangle"
    }
}
)";

// Holds no line break, so every line beyond the first comes from wrapping, and the spoken text can
// be expected to equal it unchanged.
const QString kLong = QStringLiteral(
    "Un deuxieme ecran est branche sur cet ordinateur. Debranchez tous les ecrans supplementaires, puis relancez "
    "l'examen: la surveillance exige un seul ecran pendant toute la duree de l'epreuve, sans exception possible.");

// The dialog pointer is borrowed from the scene that the view loaded: it is null until open() has
// got past its first check, and must not be used after this struct is gone.
struct OpenDialog {
    QmlView view { QByteArray(kDialogQml) };
    QObject* dialog = nullptr;

    // Waits for "opened" rather than "visible": a popup is visible from the start of its enter
    // transition but opened only once that has ended, so positions and pixels read afterwards are
    // settled. Returns false if the scene did not load or show, or if the wait times out.
    bool open()
    {
        if (!view.window || !view.show())
            return false;
        // The dialog is reached through the root window's alias and kept as a plain QObject, while
        // its visual parts are looked up by name in the item tree.
        dialog = view.window->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(dialog, "open");
        return QTest::qWaitFor([this] { return dialog->property("opened").toBool(); });
    }
    QQuickItem* item(const QString& name) const { return findItem(view.window->contentItem(), name); }
    // Measures the background item, whose rectangle stands for the dialog's outer edges. The
    // result is in scene coordinates, the same ones the mouse clicks use.
    QRectF frame() const
    {
        auto* background = dialog->property("background").value<QQuickItem*>();
        return sceneRect(background);
    }
};

} // namespace

class AlertDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots, so every window measures its text with the same font; the
    // wrapped line counts and button widths depend on it.
    void initTestCase() { QGuiApplication::setFont(QFont(QStringLiteral("Inter"))); }

    void showsItsParts()
    {
        OpenDialog d;
        QVERIFY2(d.open(), qPrintable(d.view.warnings()));
        // Only left and width are really tested here: left must be (900 - 560) / 2 = 170, while
        // top and height are taken from the frame itself. The next check covers the vertical
        // position, 640 / 2 = 320, with a pixel of tolerance for a height that doesn't halve
        // evenly.
        QCOMPARE(d.frame(), QRectF((900 - 560) / 2, d.frame().top(), 560, d.frame().height()));
        QVERIFY(qAbs(d.frame().center().y() - 320) <= 1);

        auto* title = d.item(QStringLiteral("title"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("Examen termine"));
        QCOMPARE(title->property("color").value<QColor>(), QColor(Qt::white));
        QVERIFY(title->property("font").value<QFont>().bold());
        auto* header = d.item(QStringLiteral("header"));
        // 556 leaves 4 of the dialog's 560 pixels for the outline at both sides of the band.
        QVERIFY(sceneRect(header).width() >= 556);
        QVERIFY(sceneRect(header).contains(sceneRect(title)));

        auto* icon = qobject_cast<korvane::AppIcon*>(d.item(QStringLiteral("icon")));
        QCOMPARE(icon->icon(), QStringLiteral("shield-off"));
        QVERIFY(icon->valid());
        QCOMPARE(icon->size(), 20.0);
        QCOMPARE(icon->color(), QColor(0xD9, 0x2D, 0x20));
        auto* badge = d.item(QStringLiteral("badge"));
        // The border is a grouped property, so its colour is read through the object behind it.
        // rgb() leaves out the alpha, so a translucent border of this colour passes too.
        QCOMPARE(badge->property("border").value<QObject*>()->property("color").value<QColor>().rgb(),
            QColor(0xD9, 0x2D, 0x20).rgb());
        QVERIFY(sceneRect(badge).contains(sceneRect(icon)));

        auto* message = d.item(QStringLiteral("message"));
        QCOMPARE(message->property("text").toString().left(22), QStringLiteral("Vous avez quitte le mo"));
        QVERIFY(sceneRect(message).left() > sceneRect(badge).right());
        QCOMPARE(sceneRect(message).top(), sceneRect(badge).top()); // aligned at the top

        auto* quit = d.item(QStringLiteral("action_quit"));
        QCOMPARE(quit->property("text").toString(), QStringLiteral("Quitter l’examen"));
        // The frame ends at 170 + 560 = 730, so with 24 of padding the button has to end at 706,
        // give or take one.
        QVERIFY(qAbs(sceneRect(quit).right() - (d.frame().right() - 24)) <= 1); // aligned to the right end
        QVERIFY(sceneRect(quit).bottom() < d.frame().bottom());

        const QImage shot = d.view.window->grabWindow();
        korvane::test::saveScreenshot(shot, QStringLiteral("alert_dialog.png"));
        // The header band is dark and the body white, and all four corners round: the very corner
        // pixel shows the dimmed page beside the dialog, not the band or the body.
        const QRect frame = d.frame().toRect();
        // Reference colour of the dimmed page, taken 4 pixels left of the dialog at mid height,
        // where neither the dialog nor its corners reach.
        const QRgb page = shot.pixel(frame.left() - 4, frame.center().y());
        // The sample points sit 3 pixels in from the side, past the outline, and 22 from the top
        // or bottom, past the rounding of the corners.
        QVERIFY(korvane::test::closeTo(shot.pixel(frame.topLeft() + QPoint(3, 22)), qRgb(0x10, 0x18, 0x28)));
        QVERIFY(korvane::test::closeTo(shot.pixel(frame.bottomLeft() + QPoint(3, -22)), qRgb(255, 255, 255)));
        // QRect's right() and bottom() are the last pixels inside, for example 170 + 560 - 1 =
        // 729, so each offset of one moves inwards. A square corner would therefore show the band
        // or the body at these points.
        for (const QPoint corner : { frame.topLeft() + QPoint(1, 1), frame.topRight() + QPoint(-1, 1),
                 frame.bottomLeft() + QPoint(1, -1), frame.bottomRight() + QPoint(-1, -1) })
            QVERIFY2(
                korvane::test::closeTo(shot.pixel(corner), page), qPrintable(QString::number(shot.pixel(corner), 16)));
        // The band stays inside the outline along the top edge, away from the corners too.
        QVERIFY(!korvane::test::closeTo(shot.pixel(frame.center().x(), frame.top()), qRgb(0x10, 0x18, 0x28), 6));
        QVERIFY2(d.view.console.warnings.isEmpty(), qPrintable(d.view.warnings()));
    }

    void messageLines_data()
    {
        // The line count is a range because wrapping depends on font metrics; rows with fixed
        // breaks set both ends to the same number.
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("minLines");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("spoken");

        QTest::newRow("one short line") << QStringLiteral("Reponses envoyees.") << 1 << 1
                                        << QStringLiteral("Reponses envoyees.");
        // Three line breaks make four lines, the empty one included, while the spoken form turns
        // the double break into a single space.
        QTest::newRow("line breaks") << QStringLiteral("Premiere ligne.\nDeuxieme ligne.\n\nQuatrieme ligne.") << 4 << 4
                                     << QStringLiteral("Premiere ligne. Deuxieme ligne. Quatrieme ligne.");
        QTest::newRow("long text wraps") << kLong << 3 << 5 << kLong;
    }

    void messageLines()
    {
        QFETCH(QString, message);
        QFETCH(int, minLines);
        QFETCH(int, maxLines);
        QFETCH(QString, spoken);

        OpenDialog d;
        QVERIFY(d.open());
        // The message is replaced while the dialog is already open, so the checks below also cover
        // its layout following a change of text.
        d.dialog->setProperty("message", message);
        auto* text = d.item(QStringLiteral("message"));
        QTRY_COMPARE(text->property("text").toString(), message);
        const int lines = text->property("lineCount").toInt();
        QVERIFY2(lines >= minLines && lines <= maxLines, qPrintable(QString::number(lines)));
        // Long text has to wrap inside the right padding, and the width must stay at 560: the
        // dialog may grow in height only.
        QVERIFY(sceneRect(text).right() <= d.frame().right() - 24);
        QCOMPARE(d.frame().width(), 560.0);
        QVERIFY(d.frame().contains(sceneRect(d.item(QStringLiteral("action_quit")))));

        // A screen reader names the dialog, an ancestor of the focused action, as the focus enters
        // it, then reads its message: as one line, whatever its line breaks.
        QTRY_VERIFY(d.item(QStringLiteral("action_quit"))->hasActiveFocus());
        // Climbs from the focused button to the nearest ancestor with the Dialog role. If there is
        // none the loop ends on null and the check after it fails.
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(d.item(QStringLiteral("action_quit")));
        while (dialog && dialog->role() != QAccessible::Dialog)
            dialog = dialog->parent();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Examen termine"));
        QCOMPARE(dialog->text(QAccessible::Description), spoken);
        QCOMPARE(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name), spoken);
        QVERIFY2(d.view.console.warnings.isEmpty(), qPrintable(d.view.warnings()));
    }

    // Choosing an action reports its id and leaves the closing to the caller.
    void actionReportsItsIdAndStaysOpen()
    {
        OpenDialog d;
        QVERIFY(d.open());
        d.dialog->setProperty("actions",
            QVariantList { QVariantMap { { "id", "cancel" }, { "label", "Annuler" }, { "style", "outlined" } },
                QVariantMap { { "id", "quit" }, { "label", "Quitter" }, { "style", "filled" } },
                QVariantMap { { "id", "later" }, { "label", "Plus tard" }, { "style", "text" } } });
        // The signal is declared in QML, so there is no C++ member pointer for it and the spy has
        // to use the string form.
        QSignalSpy triggered(d.dialog, SIGNAL(actionTriggered(QString)));
        // The old list also had an action "quit". Until its deferred deletion has run, a lookup of
        // "action_quit" could return the outgoing button instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the buttons of the old list

        auto* cancel = d.item(QStringLiteral("action_cancel"));
        auto* quit = d.item(QStringLiteral("action_quit"));
        auto* later = d.item(QStringLiteral("action_later"));
        // The row lays out its new buttons when the window next polishes, before its next frame.
        QTRY_VERIFY(sceneRect(cancel).right() < sceneRect(quit).left());
        QVERIFY(sceneRect(quit).right() < sceneRect(later).left());

        QTest::mouseClick(d.view.window, Qt::LeftButton, {}, sceneRect(quit).center().toPoint());
        // This second click can only be reported if the dialog stayed open after the first.
        QTest::mouseClick(d.view.window, Qt::LeftButton, {}, sceneRect(cancel).center().toPoint());
        QCOMPARE(triggered.size(), 2);
        QCOMPARE(triggered.at(0).at(0).toString(), QStringLiteral("quit"));
        QCOMPARE(triggered.at(1).at(0).toString(), QStringLiteral("cancel"));
        // Lets a close that was queued by the clicks take effect, so that the visibility check
        // would notice it.
        QCoreApplication::processEvents();
        QVERIFY(d.dialog->property("visible").toBool());

        QMetaObject::invokeMethod(d.dialog, "close");
        // Retried because a popup stays visible until its exit transition has ended.
        QTRY_VERIFY(!d.dialog->property("visible").toBool());
        QVERIFY2(d.view.console.warnings.isEmpty(), qPrintable(d.view.warnings()));
    }

    // The keyboard goes into the dialog on its safest action and Tab cycles inside it; a key
    // pressed before it opened, held through its repeats, answers nothing, and a key pressed once
    // it is open presses the action. Closed, the dialog gives the focus back to the field.
    void keyboard_data()
    {
        QTest::addColumn<QVariantList>("actions");
        QTest::addColumn<QString>("safest");
        QTest::addColumn<int>("key");
        // Uses the id as the label too, since these rows depend only on id and style.
        const auto action = [](const char* id, const char* style) {
            return QVariantMap { { "id", id }, { "label", id }, { "style", style } };
        };
        // The rows place the expected action first, second and alone. With "cancel" and "quit" the
        // focus belongs on "cancel", with "quit" and "stay" on "stay": the action that isn't
        // filled, wherever it stands in the list.
        QTest::newRow("Annuler beside Quitter, Return") << QVariantList { action("cancel", "outlined"),
            action("quit", "filled") } << "cancel" << int(Qt::Key_Return);
        QTest::newRow("Quitter before a text action, Space")
            << QVariantList { action("quit", "filled"), action("stay", "text") } << "stay" << int(Qt::Key_Space);
        QTest::newRow("one action, Enter") << QVariantList { action("ok", "filled") } << "ok" << int(Qt::Key_Enter);
    }

    void keyboard()
    {
        QFETCH(QVariantList, actions);
        QFETCH(QString, safest);
        QFETCH(int, key);
        QmlView view { QByteArray(kTypingQml) };
        QVERIFY(view.window && view.show());
        // Items get active focus only in an active window, so the focus checks below depend on
        // this wait.
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        QObject* dialog = view.window->property("dialog").value<QObject*>();
        dialog->setProperty("actions", actions);
        QSignalSpy triggered(dialog, SIGNAL(actionTriggered(QString)));
        auto* field = findItem(view.window->contentItem(), QStringLiteral("field"));
        // Has to come before the dialog opens: this is the focus that closing it must restore.
        field->forceActiveFocus();
        const auto focusedName = [&] { return view.window->activeFocusItem()->objectName(); };
        // The repeat events below are built by hand and need the text a real key would carry;
        // Return and Enter both give a carriage return.
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");

        // The student is typing as the dialog pops up, and holds the key.
        QTest::keyPress(view.window, Qt::Key(key));
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTRY_COMPARE(focusedName(), QStringLiteral("action_") + safest);
        for (int i = 0; i < 3; ++i) {
            // A held key arrives as pairs of release and press flagged as auto-repeat, the last
            // argument. The QTest helpers send unflagged events, so these are made directly.
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
            QCoreApplication::sendEvent(view.window, &release);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
            QCoreApplication::sendEvent(view.window, &press);
        }
        // The real release, without the repeat flag, lands on the focused button, which never saw
        // the original press. It must not count as a click either.
        QTest::keyRelease(view.window, Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(triggered.size(), 0);

        QStringList stops;
        // Tab is pressed once per action, so a closed cycle ends where it began: from "cancel"
        // with two actions the stops are "action_quit", then "action_cancel".
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QTest::keyClick(view.window, Qt::Key_Tab);
            stops.append(focusedName());
        }
        QCOMPARE(stops.constLast(), QStringLiteral("action_") + safest);
        QVERIFY2(
            std::all_of(stops.cbegin(), stops.cend(), [](const QString& name) { return name.startsWith("action_"); }),
            qPrintable(stops.join(' ')));
        // As many distinct names as actions means each button was visited exactly once in the
        // round.
        QCOMPARE(QSet<QString>(stops.cbegin(), stops.cend()).size(), actions.size());

        // The Tab round has brought the focus back to the safest action, so this fresh press must
        // trigger that one, and just once.
        QTest::keyClick(view.window, Qt::Key(key));
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.at(0).at(0).toString(), safest);

        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    void outsideClickAndEscape_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }

    void outsideClickAndEscape()
    {
        QFETCH(bool, dismissible);

        OpenDialog d;
        QVERIFY(d.open());
        d.dialog->setProperty("dismissible", dismissible);
        // The point (20, 20) is on the page, well left of the dialog's edge at 170.
        QTest::mouseClick(d.view.window, Qt::LeftButton, {}, QPoint(20, 20));
        QCoreApplication::processEvents();
        // For the dismissible row this waits out the closing. For the other it holds at once,
        // which is why events are processed first, to give a wrong close the chance to happen.
        QTRY_COMPARE(d.dialog->property("visible").toBool(), !dismissible);

        // Escape is tried only here, since in the dismissible row the click has already closed the
        // dialog.
        if (!dismissible) {
            QTest::keyClick(d.view.window, Qt::Key_Escape);
            QCoreApplication::processEvents();
            QVERIFY(d.dialog->property("visible").toBool());
        }
        QVERIFY2(d.view.console.warnings.isEmpty(), qPrintable(d.view.warnings()));
    }
};

// The moc output is included at the end because the Q_OBJECT class is defined in this source file
// and the generated code needs its full definition.
KORVANE_TEST_MAIN(AlertDialogTest)
#include "alert_dialog_test.moc"
