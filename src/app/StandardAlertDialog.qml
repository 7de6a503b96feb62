import QtQuick
import Korvane.Widgets
import QtQuick.Controls
import QtQuick.Layouts

// The toolkit's plain alert dialog: a coloured bold title, the message, buttons at the right.
Dialog {
    id: dialog

    required property int dialogId
    required property var spec
    property bool answered: false

    signal finished(int dialogId, string actionId)

    function answer(actionId) {
        if (answered)
            return
        answered = true
        finished(dialogId, actionId)
        close()
    }

    objectName: "alertDialog"
    anchors.centerIn: parent
    width: Math.min(480, parent.width - 48)
    modal: true
    padding: 24
    closePolicy: spec.dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    onClosed: answer("")

    background: Rectangle {
        radius: 16
        color: Theme.surface
        border.color: Theme.rule
    }

    header: Label {
        text: dialog.spec.title
        textFormat: Text.PlainText
        padding: 24
        bottomPadding: 0
        font.pixelSize: 20
        font.weight: Font.Bold
        color: dialog.spec.accent
        wrapMode: Text.Wrap
    }

    contentItem: Label {
        text: dialog.spec.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: Theme.body
        lineHeight: 1.25
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Repeater {
            model: dialog.spec.actions
            delegate: FilledButton {
                required property var modelData
                text: modelData.label
                Layout.bottomMargin: 20
                Layout.rightMargin: 20
                implicitHeight: 40
                onClicked: dialog.answer(modelData.id)
            }
        }
    }
}
