import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvane.Widgets

// The application's alert dialog: a dark header with the title, the message beside an icon in
// the accent colour, and the caller's actions at the right. Choosing an action only reports its
// id; the caller closes the dialog when it has done its work.
Popup {
    id: root

    property string title
    property string message
    property string icon
    property color accentColor: Theme.ink
    // Each action: { id, label, style: "filled" | "outlined" | "text", color (optional) }.
    property var actions: []
    property bool dismissible: true

    signal actionTriggered(string id)

    readonly property color _neutral: Theme.ink

    modal: true
    focus: true
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    padding: 0

    T.Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    // A border stands in for a shadow: shader effects draw nothing on the software renderer.
    background: Rectangle {
        color: Theme.surface
        border.width: 1
        border.color: Theme.dialogOutline
    }

    contentItem: ColumnLayout {
        spacing: 0

        Rectangle {
            objectName: "header"
            Layout.fillWidth: true
            Layout.margins: 1
            Layout.bottomMargin: 0
            implicitHeight: titleText.implicitHeight + 36
            color: root._neutral

            Text {
                id: titleText
                objectName: "title"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                text: root.title
                textFormat: Text.PlainText
                color: Theme.onDark
                wrapMode: Text.Wrap
                font.pixelSize: 20
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 22
            spacing: 14

            Rectangle {
                objectName: "badge"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: 4
                color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.08)
                border.width: 1
                border.color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.32)

                AppIcon {
                    objectName: "icon"
                    anchors.centerIn: parent
                    icon: root.icon
                    size: 20
                    color: root.accentColor
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.title
                }
            }

            Text {
                objectName: "message"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                // The first line sits level with the middle of the badge.
                topPadding: 8
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.body
                font.pixelSize: 14
                lineHeight: 1.3
                Accessible.role: Accessible.StaticText
                Accessible.name: root.message
            }
        }

        RowLayout {
            objectName: "actions"
            Layout.alignment: Qt.AlignRight
            Layout.margins: 24
            Layout.topMargin: 22
            spacing: 10

            Repeater {
                model: root.actions

                delegate: Button {
                    id: action
                    required property var modelData
                    readonly property string kind: modelData.style || "filled"
                    readonly property color tint: modelData.color || root._neutral

                    objectName: "action_" + modelData.id
                    text: modelData.label
                    // Enter or Space must never answer a dialog by accident, above all during an exam.
                    focusPolicy: Qt.NoFocus
                    leftPadding: kind === "text" ? 12 : 18
                    rightPadding: leftPadding
                    topPadding: 9
                    bottomPadding: 9
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    Accessible.name: modelData.label
                    onClicked: root.actionTriggered(modelData.id)

                    contentItem: Text {
                        text: action.text
                        textFormat: Text.PlainText
                        font: action.font
                        color: action.kind === "filled" ? Theme.onDark : action.tint
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        opacity: action.enabled ? 1 : 0.5
                    }

                    background: Rectangle {
                        implicitHeight: 38
                        radius: 4
                        color: {
                            if (action.kind === "filled")
                                return action.down ? Qt.darker(action.tint, 1.25)
                                     : action.hovered ? Qt.lighter(action.tint, 1.25) : action.tint;
                            return action.down || action.hovered
                                    ? Qt.rgba(action.tint.r, action.tint.g, action.tint.b, 0.08) : "transparent";
                        }
                        border.width: action.kind === "outlined" ? 1 : 0
                        border.color: action.tint
                    }
                }
            }
        }
    }
}
