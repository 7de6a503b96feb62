import QtQuick
import Korvane.Widgets

// The red text button that leaves the exam, after a confirmation.
KeyboardButton {
    id: button

    text: qsTr("Quitter")
    flat: true
    Accessible.name: qsTr("Quitter l'examen")
    Accessible.onPressAction: if (button.enabled) button.clicked()
    implicitHeight: 36

    contentItem: Row {
        spacing: 6
        opacity: button.enabled ? 1 : 0.45

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: "door-exit"
            size: 18
            color: Theme.danger
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: Theme.danger
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontControl
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: Theme.cornerSmall
        color: button.down ? Theme.dangerSoftPressed : button.hovered && button.enabled ? Theme.dangerSoft : "transparent"
    }
}
