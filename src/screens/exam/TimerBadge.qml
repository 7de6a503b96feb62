import QtQuick
import Korvane.Widgets

// The time left, in a pill: grey, then red in the last five minutes.
Rectangle {
    id: badge

    property string text
    property bool urgent: false

    readonly property color tone: urgent ? Theme.danger : Theme.body

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 34
    radius: height / 2
    color: urgent ? Theme.dangerSoft : Theme.surfaceMuted
    border.color: urgent ? Theme.dangerBorder : Theme.border
    border.width: 1

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Temps restant %1").arg(text)

    Row {
        id: row

        anchors.centerIn: parent
        spacing: Theme.space3

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: "clock"
            size: 18
            color: badge.tone
        }
        Text {
            id: label
            objectName: "timerText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            color: badge.tone
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontControl
            font.weight: Font.Bold
            // As wide as its widest digits, so the pill does not twitch every second.
            width: Math.max(implicitWidth, widest.width)
            horizontalAlignment: Text.AlignHCenter

            TextMetrics {
                id: widest
                font: label.font
                text: badge.text.replace(/[0-9]/g, "0")
            }
        }
    }
}
