pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets
import Korvane.Screens.Results

// The correction of one question: the verdict and points on top, then the answers, then the
// grader's comment. Everything shown is decided in CorrectionCardModel; each property is a role
// of one of its rows.
Rectangle {
    id: root

    required property int verdict
    required property string icon
    required property string questionType
    required property string questionText
    required property string points
    required property list<answerSection> sections
    required property string feedback
    required property string accessibleName
    required property string accessibleDescription

    readonly property CorrectionPalette colours: CorrectionPalette { verdict: root.verdict }
    readonly property color accent: colours.accent
    readonly property color soft: colours.soft
    readonly property color borderColour: colours.border

    readonly property int padding: Theme.space10

    implicitWidth: 720
    implicitHeight: content.height + 2 * padding
    radius: Theme.cornerPanel
    color: Theme.surfaceTranslucent
    border.width: 1
    border.color: root.borderColour

    Accessible.role: Accessible.Grouping
    Accessible.name: root.accessibleName
    Accessible.description: root.accessibleDescription

    Column {
        id: content
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: Theme.space10

        Item {
            id: header
            width: content.width
            height: Math.max(tile.height, question.y + question.height, pill.height)

            Rectangle {
                id: tile
                objectName: "stateTile"
                width: 40
                height: 40
                radius: Theme.controlRadius
                color: root.soft

                AppIcon {
                    objectName: "stateIcon"
                    anchors.centerIn: parent
                    icon: root.icon
                    size: 22
                    color: root.accent
                }
            }

            // Centred beside the tile while it fits; a longer question starts at the tile's top and
            // runs down. Plain text keeps the extra spacing of its last line below it, which would
            // pull the words up if it were counted.
            FormattedHtmlText {
                id: question
                objectName: "questionText"
                readonly property real trailingGap: markup ? 0 : (lineHeight - 1) * questionMetrics.height
                x: tile.width + 14
                y: Math.max(0, (tile.height - implicitHeight + trailingGap) / 2)
                width: pill.x - x - 16
                source: root.questionText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontControl
                font.weight: Font.Bold
                lineHeight: 1.3
                color: Theme.ink
            }

            FontMetrics {
                id: questionMetrics
                font: question.font
            }

            Rectangle {
                id: pill
                objectName: "pointsPill"
                x: header.width - width
                y: (tile.height - height) / 2
                width: pointsText.implicitWidth + 24
                height: 28
                radius: height / 2
                color: root.soft
                border.width: 1
                border.color: root.borderColour

                Text {
                    id: pointsText
                    objectName: "points"
                    anchors.centerIn: parent
                    text: root.points
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.Bold
                    color: root.accent
                }
            }
        }

        Repeater {
            model: root.sections
            delegate: AnswerSection {
                required property answerSection modelData
                required property int index
                objectName: "section" + index
                width: content.width
                section: modelData
            }
        }

        Rectangle {
            id: feedbackBox
            objectName: "feedbackBox"
            width: content.width
            height: feedbackText.height - feedbackText.trailingGap + 2 * 14
            radius: Theme.cornerCard
            color: Theme.commentSoft
            border.width: 1
            border.color: Theme.commentBorder
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Commentaire")
            Accessible.description: root.accessibleDescription

            AppIcon {
                objectName: "feedbackIcon"
                x: 14
                y: 14
                icon: "bulb"
                size: 20
                color: Theme.warning
            }
            FormattedHtmlText {
                id: feedbackText
                objectName: "feedbackText"
                readonly property real trailingGap: markup ? 0 : (lineHeight - 1) * feedbackMetrics.height
                x: 14 + 20 + 10
                y: 14
                width: feedbackBox.width - x - 16
                source: root.feedback
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                lineHeight: 1.35
                color: Theme.body
            }
            FontMetrics {
                id: feedbackMetrics
                font: feedbackText.font
            }
        }
    }
}
