pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets
import Korvane.Questions

// The choices side by side, each an equal share of the row, labelled without markup. The colour
// of a chosen card follows what its label says (green for "Vrai", "True", "Yes", "Oui", red for
// anything else), not whether it is right.
Row {
    id: root

    property list<string> choices
    property storedAnswer answer

    signal answered(string value)

    readonly property list<string> shownChoices: QuestionSupport.trueFalseChoices(choices)
    readonly property real cardWidth: (width - spacing * (shownChoices.length - 1)) / shownChoices.length
    // Cards share the height of the tallest label.
    readonly property real cardHeight: {
        let tallest = 0;
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i);
            if (card)
                tallest = Math.max(tallest, card.implicitHeight);
        }
        return tallest;
    }

    spacing: Theme.space6

    Repeater {
        id: cards
        model: ChoiceListModel {
            choices: root.shownChoices
            answer: root.answer
        }

        delegate: ChoiceCard {
            id: card

            required property bool affirmative
            readonly property color tone: !chosen ? Theme.placeholder : (affirmative ? Theme.successBright : Theme.dangerBright)

            width: root.cardWidth
            height: Math.max(implicitHeight, root.cardHeight)
            topPadding: Theme.space11
            bottomPadding: Theme.space11
            leftPadding: Theme.space6
            rightPadding: Theme.space6

            onClicked: root.answered(choiceText)

            FocusRing { controlRadius: Theme.cornerCard; inset: true }

            contentItem: Column {
                spacing: Theme.space5

                AppIcon {
                    objectName: "choiceIcon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: card.affirmative ? "circle-check" : "circle-x"
                    size: 40
                    strokeWidth: 1.75
                    color: card.tone
                }
                Text {
                    objectName: "choiceLabel"
                    width: parent.width
                    text: card.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSubtitle
                    font.bold: true
                    color: !card.chosen ? Theme.ink : (card.affirmative ? Theme.successStrong : Theme.dangerText)
                }
            }

            background: Rectangle {
                objectName: "cardBackground"
                radius: Theme.cornerCard
                border.width: 2
                color: !card.chosen ? Theme.surface : (card.affirmative ? Theme.successSoft : Theme.dangerSoft)
                border.color: card.chosen ? card.tone : (card.hovered ? Theme.placeholder : Theme.border)
            }
        }
    }
}
