import QtQuick
import Korvane.Widgets
import Korvane.Questions

// A situation to read, the question asked about it, and a free-text answer.
Column {
    id: root

    property string scenario
    property string subQuestion
    property storedAnswer answer
    property string fieldName: qsTr("Réponse")

    signal answered(string value)

    spacing: Theme.space8

    Rectangle {
        objectName: "scenarioPanel"
        width: root.width
        height: panelContent.implicitHeight + 2 * 18
        radius: Theme.cornerCard
        color: Theme.scenarioSoft
        border.color: Theme.scenarioBorder
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("SCÉNARIO")
        Accessible.description: QuestionSupport.plainText(root.scenario)

        Column {
            id: panelContent
            x: 20
            y: 18
            width: parent.width - 2 * x
            spacing: Theme.space5

            Row {
                spacing: Theme.space4

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "book"
                    size: 18
                    color: Theme.scenario
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("SCÉNARIO")
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLabel
                    font.bold: true
                    font.letterSpacing: 0.8
                    color: Theme.scenario
                }
            }
            FormattedHtmlText {
                objectName: "scenarioText"
                width: parent.width
                source: root.scenario
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontControl
                lineHeight: 1.4
                color: Theme.body
            }
        }
    }

    FormattedHtmlText {
        objectName: "subQuestion"
        width: root.width
        source: root.subQuestion
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLead
        font.bold: true
        color: Theme.ink
        // The question asked about the situation, read as the text it shows.
        Accessible.role: Accessible.StaticText
        Accessible.name: QuestionSupport.plainText(root.subQuestion)
    }

    ShortAnswerWidget {
        objectName: "shortAnswer"
        width: root.width
        fieldName: root.fieldName
        answer: root.answer
        onAnswered: value => root.answered(value)
    }
}
