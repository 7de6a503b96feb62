pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets
import Korvane.Questions

// Code of a correction, numbered and selectable so the student can copy it. Each number is placed
// beside the first row of its line, so a line that wraps keeps its number on its first row.
CodePanel {
    id: root

    property string code
    // From the card: one number per piece of the code split at "\n", and where each piece starts.
    property int lineCount: 1
    property list<int> lineStarts: [0]
    property string accessibleName: qsTr("CODE")

    readonly property real lineHeight: 1.55
    readonly property int codeSize: Theme.fontCaption

    strip: [
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: "code"
            size: 16
            color: Theme.codeMuted
        },
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("CODE")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontTag
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            color: Theme.codeLabel
        }
    ]

    FontMetrics {
        id: digits
        font.family: root.codeFont
        font.pixelSize: root.codeSize
    }

    Item {
        width: root.width
        // The last line's extra spacing sits below it; without it the code is padded alike above and below.
        height: field.height - (root.lineHeight - 1) * digits.height + 2 * 12

        Item {
            id: gutter
            objectName: "gutter"
            // Wide enough for the largest number, never narrower than two digits' worth.
            width: Math.max(2, String(root.lineCount).length) * digits.averageCharacterWidth + 2 * 12
            height: parent.height

            Repeater {
                model: root.lineCount
                delegate: Text {
                    required property int index
                    objectName: "lineNumber" + (index + 1)
                    y: {
                        field.contentHeight;
                        field.width;
                        const start = Math.min(root.lineStarts[index] || 0, field.length);
                        return field.y + field.positionToRectangle(start).y;
                    }
                    width: gutter.width - 12
                    horizontalAlignment: Text.AlignRight
                    text: index + 1
                    font.family: root.codeFont
                    font.pixelSize: root.codeSize
                    lineHeight: root.lineHeight
                    color: root.gutterText
                }
            }
        }
        Rectangle {
            x: gutter.width
            width: 1
            height: parent.height
            color: root.ruleColour
        }

        TextEdit {
            id: field
            objectName: "codeText"
            x: gutter.width + 1 + 14
            y: 12
            width: parent.width - x - 16
            text: root.code
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            tabStopDistance: 4 * digits.averageCharacterWidth
            font.family: root.codeFont
            font.pixelSize: root.codeSize
            // Verbatim: no ligature of the font turns "->" into an arrow.
            font.preferShaping: false
            color: root.codeText
            selectionColor: Theme.codeSelection
            selectedTextColor: Theme.onDark
            Accessible.name: root.accessibleName
            Accessible.description: root.code

            Component.onCompleted: QuestionSupport.spaceLines(textDocument, root.lineHeight)
            // The numbers stand beside their lines because both use the same spacing.
            onTextChanged: QuestionSupport.spaceLines(textDocument, root.lineHeight)
        }
    }
}
