import QtQuick
import Korvane.Widgets
import Korvane.Screens.Results

// The exam, its length and question count, and the final score counting up over two seconds.
Rectangle {
    id: card

    required property ExamResultsScreenState controller
    property bool compact: false
    readonly property resultsOverview overview: controller.overview
    // Side by side once there is room for both parts.
    readonly property bool wide: width - 2 * padding >= 560
    readonly property int padding: compact ? Theme.space8 : Theme.space11
    property real animatedScore: 0

    implicitHeight: (wide ? Math.max(details.implicitHeight, tile.height) : details.implicitHeight + 16 + tile.height)
                    + 2 * padding
    height: implicitHeight
    radius: Theme.cornerRaised
    color: Theme.surface
    border.color: Theme.sandBorder

    NumberAnimation {
        id: countUp
        target: card
        property: "animatedScore"
        from: 0
        to: card.controller.scoreTarget
        duration: 2000
        easing.type: Easing.OutCubic
    }
    Connections {
        target: card.controller
        function onScoreCountUp() { countUp.restart() }
    }
    Component.onCompleted: if (controller.hasResults) countUp.restart()

    Column {
        id: details

        x: card.padding
        y: card.padding
        width: card.wide ? card.width - 2 * card.padding - tile.width - 20 : card.width - 2 * card.padding
        spacing: Theme.space5

        Text {
            text: qsTr("Correction")
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLabel
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "overviewTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: card.overview.title
            textFormat: Text.PlainText
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: card.compact ? Theme.fontTitle : Theme.fontDisplay
            font.weight: Font.Bold
        }
        Row {
            spacing: Theme.space4
            Repeater {
                model: [card.overview.duration, card.overview.questions]
                delegate: Rectangle {
                    required property string modelData
                    objectName: "metaChip"
                    width: chipText.implicitWidth + 24
                    height: 30
                    radius: height / 2
                    color: Theme.sand
                    border.color: Theme.sandOutline
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        color: Theme.body
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLabel
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }

    Rectangle {
        id: tile

        objectName: "scoreTile"
        x: card.wide ? card.width - card.padding - width : card.padding
        y: card.wide ? card.padding : details.y + details.implicitHeight + 16
        width: card.wide ? 210 : card.width - 2 * card.padding
        height: tileColumn.implicitHeight + 32
        radius: Theme.cornerPanel
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.darkCardTop }
            GradientStop { position: 1; color: Theme.darkCardBottom }
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Score final %1%").arg(card.overview.score)

        Column {
            id: tileColumn

            anchors.centerIn: parent
            width: parent.width - 32
            spacing: Theme.space3

            Text {
                text: qsTr("Score final")
                color: Theme.onDarkMuted
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLabel
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "scoreValue"
                text: card.controller.roundScore(card.animatedScore) + "%"
                // Light shades: the score stands on a dark tile.
                color: card.overview.scoreTone === ResultsTone.Success ? Theme.successOnDark
                     : card.overview.scoreTone === ResultsTone.Warning ? Theme.warningOnDark : Theme.dangerOnDark
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontScore
                font.weight: Font.Bold
            }
            Text {
                objectName: "scoreSentence"
                width: parent.width
                wrapMode: Text.Wrap
                text: card.overview.sentence
                textFormat: Text.PlainText
                color: Theme.onDarkSoft
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLabel
                lineHeight: 1.25
            }
        }
    }
}
