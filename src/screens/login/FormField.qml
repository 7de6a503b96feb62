import QtQuick
import QtQuick.Controls
import Korvane.Widgets

// A single-line field with its label inside; Enter does nothing: only the button sends.
TextField {
    id: field

    property string label
    property string icon

    placeholderText: label
    Accessible.name: label
    implicitHeight: 50
    leftPadding: icon.length > 0 ? 46 : 16
    font.pixelSize: 15
    color: "#101828"
    placeholderTextColor: "#98A2B3"
    selectByMouse: true
    inputMethodHints: echoMode === TextInput.Password ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone

    AppIcon {
        visible: field.icon.length > 0
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        icon: field.icon.length > 0 ? field.icon : "user"
        size: 18
        color: field.activeFocus ? "#4F46E5" : "#667085"
    }

    background: Rectangle {
        radius: 10
        color: "white"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? "#4F46E5" : "#D0D5DD"

        Behavior on border.color { ColorAnimation { duration: 200 } }
    }
}
