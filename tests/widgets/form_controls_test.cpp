// The theme's filled button and input field, rendered offscreen.
#include "support/test_main.h"
#include "widget_test_support.h"
#include "widgets/form/password_field_accessibility.h"

#include <QAccessible>
#include <QScopeGuard>
#include <QtGui/private/qguiapplication_p.h>
#include <QtQml/qqmlextensionplugin.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using korvane::test::countPixels;
using korvane::test::findItem;
using korvane::test::QmlView;
using korvane::test::sceneRect;

namespace {

const char* const kFormQml = R"(
import QtQuick
import Korvane.Widgets

Window {
    width: 400
    height: 260
    color: "white"
    Column {
        x: 20; y: 20; width: 360; spacing: 12
        InputField { objectName: "first"; width: parent.width; label: "Email"; icon: "mail" }
        InputField { objectName: "second"; width: parent.width; label: "Mot de passe" }
        InputField {
            objectName: "password"; width: parent.width; label: "Mot de passe"
            echoMode: TextInput.Password; passwordCharacter: "•"
        }
        FilledButton { objectName: "button"; width: parent.width; text: "Se Connecter" }
    }
}
)";

// Controls reached by Tab: a button on the light page, a button a click focuses, and a plain
// item on a dark band.
const char* const kFocusQml = R"(
import QtQuick
import Korvane.Widgets

Window {
    width: 420
    height: 260
    color: Theme.pageGrey
    Column {
        x: 30; y: 30; spacing: 24
        FilledButton { objectName: "tabbed"; width: 200; text: "Suivant"; focusPolicy: Qt.TabFocus }
        FilledButton { objectName: "clicked"; width: 200; text: "Valider"; dark: true; focusPolicy: Qt.StrongFocus }
        Rectangle {
            width: 360; height: 80
            color: Theme.bannerTop
            Item {
                objectName: "tile"
                x: 20; y: 20; width: 120; height: 40
                activeFocusOnTab: true
                FocusRing { controlRadius: 8 }
                Rectangle { anchors.fill: parent; radius: 8; color: Theme.tileSelected }
            }
        }
    }
}
)";

// What accessibility events tell of text changes, heard where the platform's bridge would be.
QStringList& textsHeard()
{
    static QStringList texts;
    return texts;
}

void hearTextChange(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::TextUpdated) {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        textsHeard() << update->textRemoved() << update->textInserted();
    } else if (event->type() == QAccessible::TextInserted) {
        textsHeard() << static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    } else if (event->type() == QAccessible::TextRemoved) {
        textsHeard() << static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
    }
}

} // namespace

class FormControlsTest : public QObject {
    Q_OBJECT

private slots:
    // Indigo filled with a white label; busy swaps the label for the white ring and refuses presses.
    void filledButtonBusyState()
    {
        QmlView view { QByteArray(kFormQml) };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* button = findItem(view.window->contentItem(), QStringLiteral("button"));
        const QRect area = sceneRect(button).toRect();
        QVERIFY(
            countPixels(view.window->grabWindow(), area, QColor(0x4F, 0x46, 0xE5)) > area.width() * area.height() / 2);
        QSignalSpy clicks(button, SIGNAL(clicked()));

        button->setProperty("busy", true);
        QVERIFY(!button->isEnabled());
        QVERIFY(findItem(button, QStringLiteral("busyRing"))->isVisible());
        QTest::mouseClick(view.window, Qt::LeftButton, {}, area.center());
        QCOMPARE(clicks.count(), 0);

        button->setProperty("busy", false);
        QVERIFY(!findItem(button, QStringLiteral("busyRing"))->isVisible());
        QTest::mouseClick(view.window, Qt::LeftButton, {}, area.center());
        QCOMPARE(clicks.count(), 1);
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // The focused field's border turns indigo and two pixels wide; the other keeps its thin grey one.
    void inputFieldFocusRing()
    {
        QmlView view { QByteArray(kFormQml) };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* first = findItem(view.window->contentItem(), QStringLiteral("first"));
        auto* second = findItem(view.window->contentItem(), QStringLiteral("second"));
        auto border = [](QQuickItem* field) {
            auto* background = field->property("background").value<QQuickItem*>();
            return std::pair { background->property("border").value<QObject*>()->property("width").toInt(),
                background->property("border").value<QObject*>()->property("color").value<QColor>() };
        };
        QCOMPARE(border(first).first, 1);

        first->forceActiveFocus();
        QTRY_COMPARE(border(first).second, QColor(0x4F, 0x46, 0xE5));
        QCOMPARE(border(first).first, 2);
        QCOMPARE(border(second), std::pair(1, QColor(0xD0, 0xD5, 0xDD)));
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // Tab draws the ring around the control it reaches, in both its colours, on the light page
    // and on a dark band; a click that focuses a control draws none; a move the program makes
    // after a key press (to the next question's first choice) draws it.
    void focusRingFollowsTheKeyboard()
    {
        QmlView view { QByteArray(kFocusQml) };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        view.window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.window));
        QQuickItem* const tabbed = findItem(view.window->contentItem(), QStringLiteral("tabbed"));
        QQuickItem* const clicked = findItem(view.window->contentItem(), QStringLiteral("clicked"));
        QQuickItem* const tile = findItem(view.window->contentItem(), QStringLiteral("tile"));
        const auto around = [](QQuickItem* item) { return sceneRect(item).adjusted(-6, -6, 6, 6).toRect(); };
        const QColor ring(0x31, 0x2E, 0x81);
        const QColor halo(Qt::white);
        const QImage before = view.window->grabWindow();

        QTest::keyClick(view.window, Qt::Key_Tab);
        QTRY_VERIFY(tabbed->hasActiveFocus());
        QImage focused;
        QTRY_VERIFY((focused = view.window->grabWindow()).copy(around(tabbed)) != before.copy(around(tabbed)));
        focused.save(QStringLiteral("/tmp/ring-tabbed.png"));
        // Each band runs two pixels wide around a 200 x 44 button: at least one pixel of it all round.
        QVERIFY(countPixels(focused, around(tabbed), ring, 24) > 2 * (200 + 44));
        QVERIFY(countPixels(focused, around(tabbed), halo, 8) > 2 * (200 + 44));

        QTest::mouseClick(view.window, Qt::LeftButton, {}, sceneRect(clicked).center().toPoint());
        QTRY_VERIFY(clicked->hasActiveFocus());
        QTest::qWait(50);
        const QImage afterClick = view.window->grabWindow();
        QCOMPARE(countPixels(afterClick, around(clicked), ring, 24), 0);
        QCOMPARE(afterClick.copy(around(tabbed)), before.copy(around(tabbed)));

        QTest::keyClick(view.window, Qt::Key_Tab);
        QTRY_VERIFY(tile->hasActiveFocus());
        QImage onDark;
        QTRY_VERIFY((onDark = view.window->grabWindow()).copy(around(tile)) != before.copy(around(tile)));
        onDark.save(QStringLiteral("/tmp/ring-tile-on-dark.png"));
        QVERIFY(countPixels(onDark, around(tile), halo, 8) > 2 * (120 + 40));

        // Focus moved by the program right after a key press shows; after a click it does not.
        QTest::keyClick(view.window, Qt::Key_Shift);
        tabbed->forceActiveFocus();
        QTRY_VERIFY(countPixels(view.window->grabWindow(), around(tabbed), ring, 24) > 2 * (200 + 44));
        QTest::mouseClick(view.window, Qt::LeftButton, {}, QPoint(400, 240));
        clicked->forceActiveFocus();
        QTest::qWait(50);
        QCOMPARE(countPixels(view.window->grabWindow(), around(clicked), ring, 24), 0);
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // Assistive technologies read a password field by its label and see the dots it shows, never
    // the password, through every way they have of reading text; shown again, the text is read
    // as it is.
    void passwordFieldKeepsThePasswordFromAssistiveTechnologies()
    {
        korvane::installPasswordFieldAccessibility();
        // With an assistive technology listening, Qt Quick marks the field's attached Accessible
        // as a password edit, which then drops the name set on it.
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        const bool wasActive = platform->isActive();
        platform->setActive(true);
        const auto restore = qScopeGuard([&] { platform->setActive(wasActive); });
        QmlView view { QByteArray(kFormQml) };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* field = findItem(view.window->contentItem(), QStringLiteral("password"));
        field->setProperty("text", QStringLiteral("s3cret"));
        const QString dots(6, QChar(0x2022));

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        QVERIFY(accessible->state().passwordEdit);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Mot de passe"));
        QCOMPARE(accessible->text(QAccessible::Value), dots);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(0, text->characterCount()), dots);
        int start = -1;
        int end = -1;
        for (auto boundary : { QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary,
                 QAccessible::NoBoundary }) {
            const QString pieces = text->textAtOffset(2, boundary, &start, &end)
                + text->textBeforeOffset(2, boundary, &start, &end) + text->textAfterOffset(2, boundary, &start, &end);
            QVERIFY2(!pieces.contains(QLatin1Char('s')) && !pieces.contains(QLatin1Char('3')), qPrintable(pieces));
        }
        QCOMPARE(text->textAtOffset(2, QAccessible::CharBoundary, &start, &end), QString(QChar(0x2022)));
        QCOMPARE(std::pair(start, end), std::pair(2, 3));

        // The e-mail field above it is read as Qt Quick reads it.
        auto* email = findItem(view.window->contentItem(), QStringLiteral("first"));
        email->setProperty("text", QStringLiteral("eleve@korvane.test"));
        QCOMPARE(QAccessible::queryAccessibleInterface(email)->text(QAccessible::Value),
            QStringLiteral("eleve@korvane.test"));
        field->setProperty("echoMode", 0); // TextInput.Normal
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("s3cret"));
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }

    // No program on the accessibility bus writes into a password field. Qt's AT-SPI bridge makes
    // its inserts, deletes, cuts, pastes and set-contents calls on a field like this one by setting
    // the whole text, as UI Automation sets a value: each leaves what was typed, and no event
    // tells the bus the password it would have replaced. Shown again, the field takes the write,
    // and the event is heard.
    void passwordFieldRefusesWritesFromAssistiveTechnologies()
    {
        korvane::installPasswordFieldAccessibility();
        QmlView view { QByteArray(kFormQml) };
        QVERIFY2(view.window, qPrintable(view.warnings()));
        QVERIFY(view.show());
        auto* field = findItem(view.window->contentItem(), QStringLiteral("password"));
        field->setProperty("text", QStringLiteral("s3cret"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        // Editable text is not offered: an assistive technology types into the field with keys.
        QVERIFY(!accessible->editableTextInterface());

        // Text inputs tell of their changes only while an assistive technology listens.
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        textsHeard().clear();
        const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(hearTextChange);
        const bool wasActive = platform->isActive();
        platform->setActive(true);
        const auto restore = qScopeGuard([&] {
            QAccessible::installUpdateHandler(previous);
            platform->setActive(wasActive);
        });
        // What the bridge writes for an empty insert, a character inserted, a deletion, new contents.
        for (const QString& written : { QString(6, QChar(0x2022)),
                 QStringLiteral("\u2022\u2022\u2022X\u2022\u2022\u2022"), QString(), QStringLiteral("nouveau") }) {
            accessible->setText(QAccessible::Value, written);
            QCOMPARE(field->property("text").toString(), QStringLiteral("s3cret"));
        }
        QVERIFY2(textsHeard().isEmpty(), qPrintable(textsHeard().join(QLatin1String(" | "))));

        field->setProperty("echoMode", 0); // TextInput.Normal
        accessible->setText(QAccessible::Value, QStringLiteral("visible"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("visible"));
        QVERIFY2(textsHeard().contains(QStringLiteral("visible")), qPrintable(textsHeard().join(QLatin1String(" | "))));
        QVERIFY2(view.console.warnings.isEmpty(), qPrintable(view.warnings()));
    }
};

KORVANE_TEST_MAIN(FormControlsTest)
#include "form_controls_test.moc"
