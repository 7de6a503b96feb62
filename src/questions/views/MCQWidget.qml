pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets
import Korvane.Questions

// One card per choice, stacked. A tap anywhere on a card reports the choice's own text, markup
// included; the chosen card is the one whose text is the stored answer.
Column {
    id: root

    property list<string> choices
    property storedAnswer answer

    signal answered(string value)

    spacing: Theme.space5

    // A card's content: the radio mark centred on the first line of the text, however many
    // lines it has.
    component ChoiceContent: Item {
        id: content

        required property string text
        required property bool chosen

        implicitHeight: Math.max(24, label.implicitHeight)

        FontMetrics {
            id: metrics
            font: label.font
        }
        Rectangle {
            id: mark
            objectName: "radioMark"
            y: Math.max(0, (Math.max(24, metrics.height) - height) / 2)
            width: 20
            height: 20
            radius: Theme.controlRadius
            color: Theme.surface
            border.width: 2
            border.color: content.chosen ? Theme.selected : Theme.placeholder

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: width / 2
                visible: content.chosen
                color: Theme.selected
            }
        }
        FormattedHtmlText {
            id: label
            objectName: "choiceText"
            x: mark.width + 14
            y: Math.max(0, (24 - implicitHeight) / 2)
            width: parent.width - x
            source: content.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLead
            font.weight: content.chosen ? Font.Medium : Font.Normal
            color: content.chosen ? Theme.selectedText : Theme.ink
        }
    }

    Repeater {
        model: ChoiceListModel {
            choices: root.choices
            answer: root.answer
        }

        delegate: ChoiceCard {
            id: card

            width: root.width
            padding: Theme.space8

            onClicked: root.answered(choiceText)

            FocusRing { controlRadius: Theme.cornerCard; inset: true }

            contentItem: ChoiceContent {
                text: card.choiceText
                chosen: card.chosen
            }

            background: Rectangle {
                objectName: "cardBackground"
                radius: Theme.cornerCard
                color: card.chosen ? Theme.selectedSoft : Theme.surface
                border.width: card.chosen ? 2 : 1
                border.color: card.chosen ? Theme.selected : (card.hovered ? Theme.placeholder : Theme.border)
            }
        }
    }
}
