pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvane.Widgets
import Korvane.Screens.Hub

// The student's profile as it was when the dialog opened: account, version, activity, details.
// The content goes in the popup's own content item, not in a replaced `contentItem`: that one is
// built late, and the ids below must be there when the popup's size is worked out.
Popup {
    id: dialog

    required property profileSummary profile
    readonly property bool twoColumns: body.width >= 620

    objectName: "profileDialog"
    anchors.centerIn: parent
    width: Math.min(760, parent.width - 48)
    height: Math.min(640, parent.height - 48, hero.y + hero.height + content.implicitHeight + 40)
    modal: true
    // Takes the keyboard when it opens: Tab goes round its own buttons and Escape reaches it.
    focus: true
    // A screen reader announces the dialog by this name and description as the focus enters it. A
    // popup has no item of its own to carry them in QML: they go on the item that draws it.
    Component.onCompleted: {
        const item = dialog.contentItem.parent
        item.Accessible.role = Accessible.Dialog
        item.Accessible.name = qsTr("Profile")
        item.Accessible.description = dialog.profile.displayName + " · " + dialog.profile.classLabel
    }
    // The keyboard starts on the close button, which only closes.
    onOpened: hero.focusFirst()
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.cornerDialog
        color: Theme.sandDialog
        border.color: Theme.sandOutline
    }

    // Inside the dialog's 1 pixel outline, rounded with it at the top.
    DialogHero {
        id: hero

        x: 1
        y: 1
        width: parent.width - 2
        radius: Theme.cornerDialog - 1
        title: qsTr("Profile")
        subtitle: dialog.profile.displayName + " · " + dialog.profile.classLabel
        detail: dialog.profile.email
        onCloseRequested: dialog.close()
    }

    Flickable {
        id: body
        objectName: "profileBody"

        anchors.top: hero.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space10
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content

            width: body.width
            spacing: Theme.space7

            GridLayout {
                Layout.fillWidth: true
                columns: dialog.twoColumns ? 2 : 1
                columnSpacing: Theme.space7
                rowSpacing: Theme.space7

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: Theme.space7

                    ProfileCard {
                        Layout.fillWidth: true
                        label: qsTr("Compte")
                        Text {
                            width: parent.width
                            text: dialog.profile.displayName
                            textFormat: Text.PlainText
                            color: Theme.ink
                            font.pixelSize: Theme.fontTitle
                            font.weight: Font.ExtraBold
                            elide: Text.ElideRight
                        }
                        Text {
                            width: parent.width
                            text: dialog.profile.email
                            textFormat: Text.PlainText
                            color: Theme.muted
                            font.pixelSize: Theme.fontBody
                            elide: Text.ElideRight
                        }
                        Flow {
                            width: parent.width
                            spacing: Theme.space3
                            visible: dialog.profile.tags.length > 0
                            Repeater {
                                model: dialog.profile.tags
                                delegate: Rectangle {
                                    id: tag

                                    required property string modelData

                                    width: tagText.implicitWidth + 18
                                    height: tagText.implicitHeight + 8
                                    radius: height / 2
                                    color: Theme.sand
                                    Text { id: tagText; anchors.centerIn: parent; text: tag.modelData; textFormat: Text.PlainText; color: Theme.sandInk; font.pixelSize: Theme.fontCaption; font.weight: Font.DemiBold }
                                }
                            }
                        }
                    }

                    ProfileCard {
                        Layout.fillWidth: true
                        label: qsTr("Version app")
                        Text {
                            text: dialog.profile.versionText
                            textFormat: Text.PlainText
                            color: Theme.ink
                            font.pixelSize: Theme.fontTitle
                            font.weight: Font.ExtraBold
                        }
                    }
                }

                ProfileCard {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    label: qsTr("Activite")

                    Flow {
                        id: stats

                        width: parent.width
                        spacing: Theme.space4
                        Repeater {
                            model: [
                                { label: qsTr("Evaluations"), value: dialog.profile.examCount },
                                { label: qsTr("En attente"), value: dialog.profile.pendingCount },
                                { label: qsTr("En cours"), value: dialog.profile.activeCount },
                                { label: qsTr("Terminees"), value: dialog.profile.completedCount }
                            ]
                            delegate: Rectangle {
                                id: stat

                                required property var modelData

                                width: (stats.width - 8) / 2
                                height: 74
                                radius: Theme.cornerCard
                                color: Theme.sandHover
                                Column {
                                    anchors.left: parent.left
                                    anchors.leftMargin: Theme.space7
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text { text: String(stat.modelData.value); textFormat: Text.PlainText; color: Theme.ink; font.pixelSize: Theme.fontTitleLarge; font.weight: Font.ExtraBold }
                                    Text { text: stat.modelData.label; textFormat: Text.PlainText; color: Theme.muted; font.pixelSize: Theme.fontCaption }
                                }
                            }
                        }
                    }
                }
            }

            ProfileCard {
                Layout.fillWidth: true
                label: qsTr("Informations")

                Repeater {
                    model: dialog.profile.detailLabels
                    delegate: Item {
                        id: detail

                        required property string modelData
                        required property int index

                        width: parent.width
                        height: 40
                        Rectangle { visible: detail.index > 0; width: parent.width; height: 1; color: Theme.sandRule }
                        Text {
                            width: parent.width / 3
                            anchors.verticalCenter: parent.verticalCenter
                            text: detail.modelData
                            textFormat: Text.PlainText
                            color: Theme.muted
                            font.pixelSize: Theme.fontBody
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 2 / 3
                            horizontalAlignment: Text.AlignRight
                            text: dialog.profile.detailValues[detail.index] ?? ""
                            textFormat: Text.PlainText
                            color: Theme.ink
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
