pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets

// The dark panel code is shown in: a title strip over the content, rounded, on a soft shadow.
// The shadow is layered rectangles, not a shader effect, so the software renderer draws it too.
Item {
    id: panel

    // The title strip's items, left to right, and those kept at its right end.
    property alias strip: stripRow.data
    property alias stripEnd: stripEndRow.data
    // The panel's content, under the strip.
    default property alias content: body.data

    readonly property color fill: Theme.codeBackground
    readonly property color stripFill: Theme.codeStrip
    readonly property color ruleColour: Theme.codeRule
    readonly property color gutterText: Theme.codeGutter
    readonly property color codeText: Theme.codeText
    readonly property string codeFont: Theme.fontCode

    implicitWidth: 480
    implicitHeight: frame.height

    Repeater {
        model: 6
        delegate: Rectangle {
            required property int index
            readonly property real spread: index + 1
            x: -spread
            y: 2 + spread / 2 - spread
            width: frame.width + 2 * spread
            height: frame.height + 2 * spread
            radius: frame.radius + spread
            color: Theme.codeShadow
        }
    }

    Rectangle {
        id: frame
        width: panel.width
        height: stripBox.height + body.height
        radius: Theme.cornerCard
        color: panel.fill

        Rectangle {
            id: stripBox
            width: parent.width
            height: 42
            radius: frame.radius
            color: panel.stripFill

            // Square lower corners, where the strip meets the content.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: panel.ruleColour
            }
            Row {
                id: stripRow
                x: 16
                height: parent.height
                spacing: Theme.space4
            }
            Row {
                id: stripEndRow
                anchors.right: parent.right
                anchors.rightMargin: Theme.space8
                height: parent.height
                spacing: Theme.space4
            }
        }

        Column {
            id: body
            y: stripBox.height
            width: parent.width
        }
    }
}
