import QtQuick
import Korvane.Widgets

// The red text button that leaves the exam, after a confirmation.
KeyboardButton {
    id: button

    // Whether it may be pressed. While it may not (the quit it asked for runs), it keeps the focus
    // it has, drawn and acting as disabled: a disabled control drops the focus to the exam's pane,
    // which a screen reader then reads out whole.
    property bool available: true

    enabled: button.available || button.activeFocus
    text: qsTr("Quitter")
    flat: true
    Accessible.name: qsTr("Quitter l'examen")
    Accessible.onPressAction: if (button.available) button.clicked()
    implicitHeight: 36

    FocusRing { controlRadius: Theme.cornerSmall }

    contentItem: Row {
        spacing: 6

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: "door-exit"
            size: 18
            color: button.available ? Theme.danger : Theme.disabledText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.available ? Theme.dangerText : Theme.disabledText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontControl
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: Theme.cornerSmall
        color: button.down ? Theme.dangerSoftPressed : button.hovered && button.available ? Theme.dangerSoft : "transparent"
    }
}
