import QtQuick
import Korvane.Widgets
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The toolkit's plain alert dialog: a coloured bold title, the message, buttons at the right.
// Choosing an action only reports its id; whoever opened the dialog closes it.
Dialog {
    id: dialog

    required property string message
    // What the dialog is about: its title takes the theme's colour of it.
    property int tone: DialogTone.Information
    property color accentColor: Theme.dialogToneColor(tone)
    // Each action: { id, label }.
    property var actions: []
    property bool dismissible: true

    signal actionTriggered(string id)

    // What the dialog presenter that made this dialog listens to; none when it is shown on its own.
    property DialogReport report: null
    onActionTriggered: actionId => {
        if (dialog.report)
            dialog.report.actionTriggered(actionId);
    }

    // Where the keyboard was when the dialog opened, to go back to when it closes.
    property Item _focusBefore: null

    // The action that ends or leaves nothing: the first one not filled, or the first.
    function _safestAction(): Item {
        for (let i = 0; i < dialog.actions.length; ++i) {
            if ((dialog.actions[i].style || "filled") !== "filled")
                return actionButtons.itemAt(i);
        }
        return actionButtons.itemAt(0);
    }

    // The keyboard goes into the dialog on its safest action, and Tab cycles inside it while it
    // is open. Its buttons press only on a key pressed after they took the focus.
    onAboutToShow: {
        const window = dialog.parent ? dialog.parent.Window.window : null;
        const focused = window ? window.activeFocusItem : null;
        dialog._focusBefore = focused && focused !== dialog.contentItem.parent ? focused : null;
    }
    onOpened: {
        const action = dialog._safestAction();
        if (action)
            action.forceActiveFocus(Qt.PopupFocusReason);
    }
    onClosed: {
        if (dialog._focusBefore && dialog._focusBefore.visible)
            dialog._focusBefore.forceActiveFocus(Qt.PopupFocusReason);
        dialog._focusBefore = null;
        if (dialog.report)
            dialog.report.closed();
    }

    objectName: "alertDialog"
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    modal: true
    padding: Theme.space12
    // A screen reader announces the dialog by its title and message as the focus enters it. A
    // popup has no item of its own to carry them in QML: they go on the item that draws it. The
    // message's line breaks are for the eye: read out, it is one line.
    Component.onCompleted: {
        const item = dialog.contentItem.parent
        item.Accessible.role = Accessible.Dialog
        item.Accessible.name = Qt.binding(() => dialog.title)
        item.Accessible.description = Qt.binding(() => dialog.message.replace(/\s*\n\s*/g, " "))
    }
    closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose

    background: Rectangle {
        radius: Theme.cornerPanel
        color: Theme.surface
        border.color: Theme.rule
    }

    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        padding: Theme.space12
        bottomPadding: 0
        font.pixelSize: Theme.fontHeading
        font.weight: Font.Bold
        color: dialog.accentColor
        wrapMode: Text.Wrap
    }

    contentItem: Label {
        text: dialog.message
        textFormat: Text.PlainText
        Accessible.name: dialog.message.replace(/\s*\n\s*/g, " ")
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontControl
        color: Theme.body
        lineHeight: 1.25
    }

    footer: RowLayout {
        spacing: Theme.space4
        Item { Layout.fillWidth: true }
        Repeater {
            id: actionButtons

            model: dialog.actions
            delegate: FilledButton {
                required property var modelData
                text: modelData.label
                Layout.bottomMargin: Theme.space10
                Layout.rightMargin: Theme.space10
                implicitHeight: 40
                // Qt 6.4's qmllint does not see the document's ids from a signal handler of a
                // delegate with required properties; the engine does.
                onClicked: dialog.actionTriggered(modelData.id) // qmllint disable unqualified
            }
        }
    }
}
