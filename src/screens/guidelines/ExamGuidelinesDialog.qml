import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvane.Widgets
import Korvane.Screens.Workspace
import Korvane.Screens.Guidelines

// The exam room's rules, typed out while the accept button counts down. Only its buttons close it.
Popup {
    id: dialog

    required property ExamGuidelinesController controller

    objectName: "guidelinesDialog"
    anchors.centerIn: parent
    width: Math.min(840, parent.width - 48)
    modal: true
    // Takes the keyboard when it opens: Tab goes round its own buttons, and no key answers it
    // before one of them has the focus.
    focus: true
    // A screen reader announces the dialog by this name. A popup has no item of its own to carry
    // it in QML: the name goes on the item that draws it.
    Component.onCompleted: dialog.contentItem.parent.Accessible.name = qsTr("Avant de commencer")
    padding: 0
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        radius: Theme.cornerDialog
        color: Theme.sandDialog
        border.color: Theme.sandOutline
    }

    Connections {
        target: dialog.controller
        function onFinished() { dialog.close() }
    }

    // The popup takes its size from its one child.
    ColumnLayout {
        width: parent.width
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 112

            BannerBackground {
                anchors.fill: parent
                anchors.margins: 10
                radius: Theme.cornerPanel
                compact: true
            }
            Column {
                anchors.left: parent.left
                anchors.leftMargin: 34
                anchors.right: close.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text { text: qsTr("Avant de commencer"); color: Theme.onDark; font.pixelSize: Theme.fontTitle; font.weight: Font.Bold }
                Text {
                    objectName: "guidelinesExamTitle"
                    width: parent.width
                    text: dialog.controller.examTitle
                    textFormat: Text.PlainText
                    color: Theme.heroText
                    font.pixelSize: Theme.fontControl
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Text {
                    text: qsTr("Quelques rappels essentiels avant d entrer dans la salle.")
                    color: Theme.onDarkMuted
                    font.pixelSize: Theme.fontCaption
                }
            }
            Item {
                id: close
                objectName: "guidelinesCloseButton"
                anchors.right: parent.right
                anchors.rightMargin: 26
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Fermer")
                Accessible.onPressAction: dialog.controller.refuse()
                activeFocusOnTab: true
                Keys.onSpacePressed: dialog.controller.refuse()
                Keys.onReturnPressed: dialog.controller.refuse()
                ToolTip.visible: closeArea.containsMouse
                ToolTip.text: qsTr("Fermer")
                AppIcon { anchors.centerIn: parent; icon: "x"; size: 20; color: Theme.onDark }
                FocusRing { controlRadius: Theme.controlRadius }
                MouseArea {
                    id: closeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: dialog.controller.refuse()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.topMargin: 10
            implicitHeight: rules.implicitHeight + 36
            radius: Theme.cornerPanel
            color: Theme.surface
            border.color: Theme.sandBorder

            Column {
                id: rules
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 18
                spacing: 10

                Text { text: qsTr("A éviter"); color: Theme.ink; font.pixelSize: Theme.fontLead; font.weight: Font.Bold }
                Repeater {
                    model: dialog.controller.avoidLines
                    delegate: typedLine
                }
                Text { text: qsTr("Conséquences"); color: Theme.ink; font.pixelSize: Theme.fontLead; font.weight: Font.Bold; topPadding: 6 }
                Repeater {
                    model: dialog.controller.consequenceLines
                    delegate: typedLine
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 10

            Item { Layout.fillWidth: true }
            Button {
                id: cancel
                objectName: "cancelButton"
                text: qsTr("Annuler")
                focusPolicy: Qt.TabFocus
                Accessible.name: text
                Accessible.onPressAction: cancel.clicked()
                implicitHeight: 44
                onClicked: dialog.controller.refuse()
                FocusRing { controlRadius: Theme.controlRadius }
                contentItem: Text {
                    text: cancel.text
                    color: Theme.ink
                    font.pixelSize: Theme.fontControl
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 110
                    radius: Theme.controlRadius
                    color: cancel.down ? Theme.sandRule : "transparent"
                    border.color: Theme.ink
                }
            }
            FilledButton {
                objectName: "acceptButton"
                dark: true
                focusPolicy: Qt.TabFocus
                text: dialog.controller.acceptLabel
                enabled: dialog.controller.acceptEnabled
                onClicked: dialog.controller.accept()
            }
        }
    }

    Component {
        id: typedLine
        Row {
            required property string modelData
            spacing: 10
            Rectangle { width: 14; height: 3; radius: height / 2; color: Theme.gold; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "typedLine"
                text: parent.modelData
                textFormat: Text.PlainText
                color: Theme.body
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }
    }
}
