import QtQuick
import Korvane.Widgets

// A lasting amber line while answers cannot be kept on this machine. It takes no room when
// there is nothing to say.
Rectangle {
    id: line

    property string text

    visible: text.length > 0
    implicitHeight: visible ? Math.max(44, message.implicitHeight + 20) : 0
    radius: Theme.cornerSmall
    color: Theme.warningSoft
    border.color: Theme.warningBorderStrong
    border.width: 1

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    AppIcon {
        id: icon

        anchors.left: parent.left
        anchors.leftMargin: Theme.space7
        anchors.verticalCenter: parent.verticalCenter
        icon: "alert-triangle"
        size: 20
        color: Theme.warning
    }

    Text {
        id: message

        objectName: "storageWarningText"
        anchors.left: icon.right
        anchors.leftMargin: Theme.space5
        anchors.right: parent.right
        anchors.rightMargin: Theme.space7
        anchors.verticalCenter: parent.verticalCenter
        text: line.text
        wrapMode: Text.Wrap
        color: Theme.warningInk
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        font.weight: Font.Medium
    }
}
