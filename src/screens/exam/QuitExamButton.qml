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

    FocusRing { controlRadius: Theme.cornerSmall }

    contentItem: Row {
        spacing: Theme.space3

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: "door-exit"
            size: 18
            color: button.enabled ? Theme.danger : Theme.disabledText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.enabled ? Theme.dangerText : Theme.disabledText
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
