import QtQuick
import Korvane.Widgets

// Lies over the whole exam while the network is lost: the screen behind, blurred and darkened
// almost to black, and nothing to press. The blur is the content drawn at a fraction of its size
// and stretched back, which every renderer can do.
Item {
    id: overlay

    property Item source

    ShaderEffectSource {
        anchors.fill: parent
        sourceItem: overlay.visible ? overlay.source : null
        hideSource: overlay.visible
        live: true
        smooth: true
        // Drawn at a fourteenth of the size and stretched back: the screen shows through blurred.
        textureSize.width: Math.max(1, Math.round(overlay.width / 14))
        textureSize.height: Math.max(1, Math.round(overlay.height / 14))
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.veil
        opacity: 0.88
    }

    // Takes the keyboard as well: typing must not reach the answer field behind. The field that
    // had the focus gets it back when the connection returns.
    property Item focusBefore: null
    Keys.onPressed: event => event.accepted = true
    Keys.onReleased: event => event.accepted = true
    onVisibleChanged: takeKeyboard()
    Component.onCompleted: takeKeyboard()

    function takeKeyboard() {
        if (visible) {
            if (!activeFocus)
                focusBefore = Window.activeFocusItem
            forceActiveFocus()
        } else if (focusBefore) {
            focusBefore.forceActiveFocus()
            focusBefore = null
        }
    }

    // Takes every press, move and wheel turn.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.space11

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 112
            height: 112
            radius: width / 2
            color: Theme.veilRing
            border.color: Theme.veilRingBorder

            AppIcon {
                anchors.centerIn: parent
                icon: "wifi-off"
                size: 52
                color: Theme.onDark
            }
        }
        Text {
            objectName: "offlineTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Connexion Perdue")
            color: Theme.onDark
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontVeilTitle
            font.weight: Font.Light
            font.letterSpacing: 4
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Tentative de reconnexion au serveur...")
            color: Theme.onDarkDim
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLead
            font.letterSpacing: 1
        }
    }
}
