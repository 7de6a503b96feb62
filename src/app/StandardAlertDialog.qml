import QtQuick
import Korvane.Widgets
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The toolkit's plain alert dialog: a coloured bold title, the message, buttons at the right.
// Choosing an action only reports its id; whoever opened the dialog closes it.
Dialog {
    id: dialog

    required property string message
    property color accentColor: Theme.ink
    // Each action: { id, label }.
    property var actions: []
    property bool dismissible: true

    signal actionTriggered(string id)

    objectName: "alertDialog"
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    modal: true
    padding: 24
    // A screen reader announces the dialog by its title and message as the focus enters it. A
    // popup has no item of its own to carry them in QML: they go on the item that draws it.
    Component.onCompleted: {
        const item = dialog.contentItem.parent
        item.Accessible.role = Accessible.Dialog
        item.Accessible.name = Qt.binding(() => dialog.title)
        item.Accessible.description = Qt.binding(() => dialog.message)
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
        padding: 24
        bottomPadding: 0
        font.pixelSize: Theme.fontHeading
        font.weight: Font.Bold
        color: dialog.accentColor
        wrapMode: Text.Wrap
    }

    contentItem: Label {
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontControl
        color: Theme.body
        lineHeight: 1.25
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Repeater {
            model: dialog.actions
            delegate: FilledButton {
                required property var modelData
                text: modelData.label
                Layout.bottomMargin: 20
                Layout.rightMargin: 20
                implicitHeight: 40
                // Qt 6.4's qmllint does not see the document's ids from a signal handler of a
                // delegate with required properties; the engine does.
                onClicked: dialog.actionTriggered(modelData.id) // qmllint disable unqualified
            }
        }
    }
}
