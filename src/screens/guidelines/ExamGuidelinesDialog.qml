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
    // What the dialog presenter that made this dialog listens to; none when it is shown on its own.
    property DialogReport report: null

    objectName: "guidelinesDialog"
    anchors.centerIn: parent
    width: Math.min(840, parent.width - 48)
    modal: true
    // Takes the keyboard when it opens: Tab goes round its own buttons, and no key answers it
    // before one of them has the focus.
    focus: true
    // A screen reader announces the dialog by this name and description as the focus enters it. A
    // popup has no item of its own to carry them in QML: they go on the item that draws it. The
    // countdown is told once, at the start, by the control the focus starts on; the accept button
    // says when it is ready by taking the focus.
    Component.onCompleted: {
        const item = dialog.contentItem.parent
        item.Accessible.role = Accessible.Dialog
        item.Accessible.name = qsTr("Avant de commencer")
        item.Accessible.description = dialog.controller.examTitle
        accept.waitSeconds = dialog.controller.secondsLeft
        // Its widest label is the one it opens with; every digit as a zero, the widest of them.
        acceptWidest.text = dialog.controller.acceptLabel.replace(/[0-9]/g, "0")
    }
    // The keyboard starts on a control that only closes the dialog.
    onOpened: cancel.forceActiveFocus()
    onClosed: {
        if (dialog.report)
            dialog.report.closed();
    }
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
                objectName: "guidelinesBanner"
                anchors.fill: parent
                anchors.margins: Theme.space5
                radius: Theme.cornerPanel
                compact: true
            }
            Column {
                anchors.left: parent.left
                anchors.leftMargin: 34
                anchors.right: close.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space2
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
                anchors.rightMargin: Theme.space13
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Fermer")
                Accessible.onPressAction: dialog.controller.refuse()
                activeFocusOnTab: true
                Keys.onSpacePressed: event => {
                    if (!event.isAutoRepeat) dialog.controller.refuse()
                }
                Keys.onReturnPressed: event => {
                    if (!event.isAutoRepeat) dialog.controller.refuse()
                }
                ThemedToolTip {
                    visible: closeArea.containsMouse
                    text: qsTr("Fermer")
                }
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
            Layout.margins: Theme.space10
            Layout.topMargin: Theme.space5
            implicitHeight: rules.implicitHeight + 36
            radius: Theme.cornerPanel
            color: Theme.surface
            border.color: Theme.sandBorder

            Column {
                id: rules
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.space9
                spacing: Theme.space5

                Text {
                    text: qsTr("A éviter"); color: Theme.ink; font.pixelSize: Theme.fontLead; font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                // One line per rule for the dialog's whole life: the typewriter changes their texts,
                // never the lines themselves, so a screen reader reading them finds them all.
                Repeater {
                    model: dialog.controller.avoidRules.length
                    // Qt 6.4's qmllint does not see the document's ids from a delegate with required
                    // properties; the engine does.
                    delegate: TypedLine {
                        id: avoidLine
                        shown: dialog.controller.avoidLines[avoidLine.index] || "" // qmllint disable unqualified
                        fullText: dialog.controller.avoidRules[avoidLine.index] || "" // qmllint disable unqualified
                    }
                }
                Text {
                    text: qsTr("Conséquences"); color: Theme.ink; font.pixelSize: Theme.fontLead; font.weight: Font.Bold; topPadding: Theme.space3
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: dialog.controller.consequenceRules.length
                    delegate: TypedLine {
                        id: consequenceLine
                        shown: dialog.controller.consequenceLines[consequenceLine.index] || "" // qmllint disable unqualified
                        fullText: dialog.controller.consequenceRules[consequenceLine.index] || "" // qmllint disable unqualified
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space10
            Layout.rightMargin: Theme.space10
            Layout.bottomMargin: Theme.space10
            spacing: Theme.space5
            // Return presses the accept button as Space does. The button leaves Return to its
            // parent (here) unless it takes the key itself; a held key presses once.
            Keys.onReturnPressed: event => {
                event.accepted = accept.activeFocus
                if (event.accepted && !event.isAutoRepeat && accept.enabled)
                    accept.clicked()
            }

            Item { Layout.fillWidth: true }
            Button {
                id: cancel
                objectName: "cancelButton"
                text: qsTr("Annuler")
                focusPolicy: Qt.TabFocus
                Accessible.name: text
                // Read with it as the dialog opens: the wait as it was then, never a second later.
                Accessible.description: accept.enabled || accept.waitSeconds <= 0 ? ""
                    : qsTr("J'accepte et je commence sera disponible dans %1 secondes.").arg(accept.waitSeconds)
                Accessible.onPressAction: cancel.clicked()
                // Return presses it as Space does; a held key presses once.
                Keys.onReturnPressed: event => {
                    if (!event.isAutoRepeat) cancel.clicked()
                }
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
                id: accept

                // The seconds to wait, as the dialog opened: told once, not at every second.
                property int waitSeconds: 0

                objectName: "acceptButton"
                // As wide as its countdown label from the start, so that neither it nor "Annuler"
                // moves when the countdown ends.
                implicitWidth: Math.max(88, Math.ceil(Math.max(implicitContentWidth, acceptWidest.advanceWidth)) + 32)
                dark: true
                focusPolicy: Qt.TabFocus
                text: dialog.controller.acceptLabel
                enabled: dialog.controller.acceptEnabled
                onClicked: dialog.controller.accept()
                // A screen reader speaks the control that takes the focus: the accept button, once,
                // when it can be pressed, if the student is still on the dialog's other buttons.
                onEnabledChanged: {
                    if (accept.enabled && (cancel.activeFocus || close.activeFocus))
                        accept.forceActiveFocus()
                }
                // The label counts down on screen; the name a screen reader reads stays put.
                Accessible.name: qsTr("J'accepte et je commence")
                Accessible.description: accept.enabled ? "" : qsTr("Disponible dans %1 secondes").arg(accept.waitSeconds)

                TextMetrics {
                    id: acceptWidest
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontControl
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    component TypedLine: Row {
        required property int index
        // What is typed of the rule so far, and the rule's whole text.
        property string shown
        property string fullText
        spacing: Theme.space5
        Rectangle { width: 14; height: 3; radius: height / 2; color: Theme.gold; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "typedLine"
            text: parent.shown
            textFormat: Text.PlainText
            color: Theme.body
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
            // The whole rule from the start: a screen reader does not wait for the typewriter,
            // and the caret is not read.
            Accessible.role: Accessible.StaticText
            Accessible.name: parent.fullText
        }
    }
}
