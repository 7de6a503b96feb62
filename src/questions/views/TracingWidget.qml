pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets
import Korvane.Questions

// Code to read, numbered, that cannot be edited or selected, then the output to pick among the
// choices.
Column {
    id: root

    property string code
    property list<string> choices
    property storedAnswer answer

    signal answered(string value)

    spacing: Theme.space12

    CodePanel {
        id: panel
        objectName: "codePanel"
        width: root.width
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("TRAÇAGE")
        Accessible.description: root.code

        strip: [
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "eye"
                size: 18
                color: Theme.codeMuted
            },
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("TRAÇAGE")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontCaption
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
                color: Theme.codeLabel
            }
        ]

        Item {
            width: panel.width
            height: codeLines.height + 2 * 14

            Rectangle {
                x: 52
                width: 1
                height: parent.height
                color: panel.ruleColour
            }
            Column {
                id: codeLines
                y: 14
                width: parent.width

                Repeater {
                    model: QuestionSupport.lines(root.code)
                    // One row per line: a line that wraps keeps its number beside its first row.
                    delegate: Item {
                        id: line

                        required property string modelData
                        required property int index
                        width: codeLines.width
                        height: lineText.height

                        Text {
                            objectName: "lineNumber" + (line.index + 1)
                            width: 52 - 14
                            horizontalAlignment: Text.AlignRight
                            text: line.index + 1
                            font.family: panel.codeFont
                            font.pixelSize: Theme.fontLabel
                            lineHeight: 1.5
                            color: panel.gutterText
                        }
                        Text {
                            id: lineText
                            objectName: "codeLine" + (line.index + 1)
                            x: 52 + 1 + 14
                            width: parent.width - x - 16
                            text: line.modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            font.family: panel.codeFont
                            font.pixelSize: Theme.fontLabel
                            // Verbatim: no ligature of the font turns "->" into an arrow.
                            font.preferShaping: false
                            lineHeight: 1.5
                            color: panel.codeText
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "prompt"
        width: root.width
        text: qsTr("Quelle est la sortie de ce code ?")
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLead
        font.weight: Font.DemiBold
        color: Theme.ink
        wrapMode: Text.Wrap
    }

    MCQWidget {
        objectName: "choices"
        width: root.width
        choices: root.choices
        answer: root.answer
        onAnswered: value => root.answered(value)
    }
}
