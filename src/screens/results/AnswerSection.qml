import QtQuick
import Korvane.Widgets
import Korvane.Screens.Results

// One labelled answer of a correction card: no answer, code, matching pairs or formatted text,
// as the section's `kind` says.
Column {
    id: root

    required property answerSection section

    readonly property color accent: section.tone === ResultsTone.InitialCode ? Theme.answerInitialCode
                                  : section.tone === ResultsTone.Expected ? Theme.answerExpected : Theme.answerStudent
    readonly property string kind: section.kind

    spacing: Theme.space4
    Accessible.role: Accessible.Grouping
    Accessible.name: section.label
    Accessible.description: section.accessibleDescription

    Text {
        objectName: "sectionLabel"
        text: root.section.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontCaption
        font.weight: Font.Bold
        font.letterSpacing: 0.3
        color: root.accent
    }

    Loader {
        objectName: "sectionBody"
        width: root.width
        sourceComponent: root.kind === "code" ? codeBody
                       : root.kind === "matching" || root.kind === "plain" ? matchingBody
                       : textBody
    }

    // The bodies read the section from the file's root. Qt 6.4 cannot load a bound component
    // (pragma ComponentBehavior: Bound) through a Loader, so qmllint cannot check these lookups.
    // qmllint disable unqualified
    Component {
        id: codeBody
        CodeBlock {
            code: root.section.text
            lineCount: root.section.lineCount
            lineStarts: root.section.lineStarts
            accessibleName: root.section.label
        }
    }

    Component {
        id: matchingBody
        MatchingBlock {
            text: root.section.text
            entries: root.section.entries
            accent: root.accent
        }
    }

    // The tinted box of a text answer, or of no answer at all.
    Component {
        id: textBody
        Rectangle {
            readonly property bool empty: root.kind === "empty"
            // Plain text keeps its last line's extra spacing below it; the box pads both sides alike.
            readonly property real trailingGap: answer.markup ? 0 : (answer.lineHeight - 1) * answerMetrics.height
            implicitHeight: (empty ? noAnswer.implicitHeight : answer.implicitHeight - trailingGap) + 2 * 12
            radius: Theme.controlRadius
            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.06)
            border.width: 1
            border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.18)

            Text {
                id: noAnswer
                objectName: "noAnswer"
                visible: parent.empty
                x: 14
                y: 12
                width: parent.width - 2 * 14
                text: root.section.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                font.italic: true
                color: Theme.muted
            }
            FormattedHtmlText {
                id: answer
                objectName: "answerText"
                visible: !parent.empty
                x: 14
                y: 12
                width: parent.width - 2 * 14
                source: parent.empty ? "" : root.section.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                // Verbatim: no ligature of the font turns "->" into an arrow.
                font.preferShaping: false
                lineHeight: 1.35
                color: Theme.ink
            }
            FontMetrics {
                id: answerMetrics
                font: answer.font
            }
        }
    }
    // qmllint enable unqualified
}
