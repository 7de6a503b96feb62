import QtQuick
import Korvane.Widgets

// The time left, in a pill: grey, then red in the last five minutes.
Rectangle {
    id: badge

    property string text
    property bool urgent: false

    readonly property color tone: urgent ? Theme.danger : Theme.body
    // The text changes every second, for as long as the exam runs: what does not change with it
    // is worked out once. The translation is looked up once, and the widest width is measured
    // again only when the shape of the text changes (the hours appear or go), since measuring
    // lays the text out anew at each read.
    readonly property string spokenTemplate: qsTr("Temps restant %1")
    readonly property real widestWidth: widest.width

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 34
    radius: height / 2
    color: urgent ? Theme.dangerSoft : Theme.surfaceMuted
    border.color: urgent ? Theme.dangerBorder : Theme.border
    border.width: 1

    Accessible.role: Accessible.StaticText
    Accessible.name: spokenTemplate.arg(text)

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
            textFormat: Text.PlainText
            color: badge.tone
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontControl
            font.weight: Font.Bold
            // As wide as its widest digits, so the pill does not twitch every second.
            width: Math.max(implicitWidth, badge.widestWidth)
            horizontalAlignment: Text.AlignHCenter

            TextMetrics {
                id: widest
                font: label.font
                text: badge.text.replace(/[0-9]/g, "0")
            }
        }
    }
}
