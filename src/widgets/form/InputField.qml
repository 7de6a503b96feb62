import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets

// A single-line field with its label inside: filled white, a thin light border that turns indigo
// and thicker with the focus. It has no submit action: Enter does nothing.
TextField {
    id: field

    property string label
    property string icon

    placeholderText: label
    Accessible.name: label
    implicitHeight: 50
    leftPadding: icon.length > 0 ? 46 : Theme.space8
    font.pixelSize: Theme.fontControl
    color: Theme.ink
    placeholderTextColor: Theme.placeholder
    selectByMouse: true
    inputMethodHints: echoMode === TextInput.Password ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone

    AppIcon {
        visible: field.icon.length > 0
        anchors.left: parent.left
        anchors.leftMargin: Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        icon: field.icon.length > 0 ? field.icon : "user"
        size: 18
        color: field.activeFocus ? Theme.accent : Theme.muted
    }

    background: Rectangle {
        radius: Theme.controlRadius
        color: Theme.surface
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.accent : Theme.border

        Behavior on border.color { ColorAnimation { duration: Theme.animationMs } }
    }
}
