import QtQuick
import Korvane.Widgets
import Korvane.Screens.Results

// Grading or release not finished: what is happening, in the colour of its kind.
Rectangle {
    id: card

    required property pendingNotice pending
    readonly property color accent: pending.tone === ResultsTone.Danger ? Theme.danger
                                  : pending.tone === ResultsTone.Neutral ? Theme.neutral : Theme.warning

    implicitHeight: column.implicitHeight + 56
    radius: Theme.cornerRaised
    color: Theme.surface
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.25)
    Accessible.role: Accessible.StaticText
    Accessible.name: pending.title + ". " + pending.message

    Column {
        id: column

        anchors.centerIn: parent
        width: parent.width - 56
        spacing: Theme.space6

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: width / 2
            color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.12)

            AppIcon {
                objectName: "pendingIcon"
                anchors.centerIn: parent
                icon: card.pending.icon
                size: 30
                color: card.accent
            }
        }
        Text {
            objectName: "pendingTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.pending.title
            textFormat: Text.PlainText
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Bold
        }
        Text {
            objectName: "pendingMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.pending.message
            textFormat: Text.PlainText
            color: Theme.body
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontControl
            lineHeight: 1.3
        }
    }
}
