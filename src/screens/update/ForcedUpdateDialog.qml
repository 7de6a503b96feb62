import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Korvane.Widgets
import Korvane.Screens.Update

// Blocks the client until it is updated. It has no close button and closes neither on a click
// outside nor on Escape: it ends only with the client.
Popup {
    id: dialog

    required property ForcedUpdateDialogController controller

    objectName: "forcedUpdateDialog"
    anchors.centerIn: parent
    width: Math.min(400, parent.width - 32)
    modal: true
    // A screen reader announces the dialog by this name and description as the focus enters it. A
    // popup has no item of its own to carry them in QML: they go on the item that draws it.
    Component.onCompleted: {
        const item = dialog.contentItem.parent
        item.Accessible.role = Accessible.Dialog
        item.Accessible.name = qsTr("Mise à jour disponible")
        item.Accessible.description = Qt.binding(() => dialog.controller.versionLine)
    }
    // The keyboard starts on the update, the one way on that keeps the client.
    onOpened: updateButton.forceActiveFocus()
    padding: 0
    closePolicy: Popup.NoAutoClose
    // Takes the keyboard when it opens: Tab goes round its two buttons.
    focus: true

    T.Overlay.modal: Rectangle {
        color: Theme.scrimStrong
    }

    // A border stands in for a shadow: shader effects draw nothing on the software renderer.
    background: Rectangle {
        radius: Theme.cornerRaised
        color: Theme.surface
        border.color: Theme.dialogOutlineSoft
    }

    // The popup takes its size from its one child.
    Column {
        width: parent.width
        topPadding: 1
        spacing: 0

        // Header band, inside the 1 pixel outline and rounded with it at the top; its bottom
        // corners are squared by a second fill.
        Rectangle {
            x: 1
            width: parent.width - 2
            height: header.implicitHeight + 48
            radius: Theme.cornerRaised - 1
            color: Theme.surfaceSubtle

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.rule
            }

            Column {
                id: header

                anchors.centerIn: parent
                width: parent.width - 48
                spacing: Theme.space4

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64
                    height: 64
                    radius: width / 2
                    color: Theme.surface
                    border.color: Theme.rule
                    clip: true

                    // The tile of the logo, without its wordmark.
                    Image {
                        anchors.centerIn: parent
                        width: 44
                        height: 44
                        source: "qrc:/assets/images/dastrel_logo.png"
                        sourceClipRect: Qt.rect(0, 0, 280, 280)
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                    }
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Mise à jour disponible")
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontHeading
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "versionLine"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: dialog.controller.versionLine
                    textFormat: Text.PlainText
                    color: Theme.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontBody
                }
            }
        }

        // Body.
        Column {
            x: 24
            width: parent.width - 48
            topPadding: Theme.space10
            bottomPadding: Theme.space11
            spacing: Theme.space5
            // Return presses the update button as Space does. The button leaves Return to its
            // parent (here) unless it takes the key itself; a held key presses once.
            Keys.onReturnPressed: event => {
                event.accepted = updateButton.activeFocus
                if (event.accepted && !event.isAutoRepeat && updateButton.enabled)
                    updateButton.clicked()
            }

            // Idle and downloading take the same height, so that the card keeps its size as
            // the download starts.
            Item {
                width: parent.width
                height: Math.max(idleState.implicitHeight, downloadState.implicitHeight)

                Column {
                    id: idleState
                    width: parent.width
                    spacing: Theme.space5
                    visible: !dialog.controller.isDownloading

                    FilledButton {
                        id: updateButton
                        objectName: "updateButton"
                        width: parent.width
                        dark: true
                        focusPolicy: Qt.TabFocus
                        text: qsTr("Mettre à jour maintenant")
                        onClicked: dialog.controller.startUpdate()
                    }
                    Button {
                        id: quit

                        objectName: "quitButton"
                        width: parent.width
                        flat: true
                        focusPolicy: Qt.TabFocus
                        text: qsTr("Fermer l'application")
                        Accessible.name: text
                        Accessible.onPressAction: quit.clicked()
                        // Return presses it as Space does; a held key presses once.
                        Keys.onReturnPressed: event => {
                            if (!event.isAutoRepeat) quit.clicked()
                        }
                        onClicked: dialog.controller.closeApplication()
                        FocusRing { controlRadius: Theme.controlRadius }
                        contentItem: Text {
                            text: quit.text
                            horizontalAlignment: Text.AlignHCenter
                            color: Theme.body
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.DemiBold
                        }
                        background: Rectangle {
                            radius: Theme.controlRadius
                            color: quit.down ? Theme.rule : quit.hovered ? Theme.surfaceMuted : "transparent"
                        }
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: dialog.controller.currentVersionLine
                        textFormat: Text.PlainText
                        color: Theme.placeholder
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontCaption
                    }
                }
                Column {
                    id: downloadState
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: Theme.space5
                    visible: dialog.controller.isDownloading

                    ProgressBar {
                        id: bar

                        objectName: "downloadProgress"
                        width: parent.width
                        indeterminate: dialog.controller.progress === undefined
                        value: indeterminate ? 0 : dialog.controller.progress
                        Accessible.name: qsTr("Téléchargement de la mise à jour")

                        background: Rectangle {
                            implicitHeight: 6
                            radius: Theme.cornerTrack
                            color: Theme.rule
                        }
                        contentItem: Item {
                            implicitHeight: 6
                            clip: true

                            Rectangle {
                                objectName: "progressFill"
                                visible: !bar.indeterminate
                                width: bar.visualPosition * parent.width
                                height: parent.height
                                radius: Theme.cornerTrack
                                color: Theme.accent
                            }
                            // A short stretch sweeping across while the size is unknown.
                            Rectangle {
                                visible: bar.indeterminate
                                width: parent.width * 0.3
                                height: parent.height
                                radius: Theme.cornerTrack
                                color: Theme.accent
                                XAnimator on x {
                                    running: bar.indeterminate
                                    from: -bar.availableWidth * 0.3
                                    to: bar.width
                                    duration: 1200
                                    loops: Animation.Infinite
                                }
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: downloading.implicitHeight

                        Text {
                            id: downloading
                            text: qsTr("Téléchargement...")
                            color: Theme.body
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontLabel
                        }
                        Text {
                            objectName: "percentText"
                            anchors.right: parent.right
                            text: dialog.controller.percentText
                            textFormat: Text.PlainText
                            color: Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontLabel
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        objectName: "bytesText"
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: dialog.controller.bytesText
                        textFormat: Text.PlainText
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontCaption
                    }
                }
            }
            Text {
                objectName: "errorLine"
                width: parent.width
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: dialog.controller.error
                textFormat: Text.PlainText
                color: Theme.errorText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLabel
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }
}
