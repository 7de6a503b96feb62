import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvane.Widgets

// "Preferences": checking for updates and writing to support. Each action closes the dialog first.
Popup {
    id: dialog

    signal checkUpdates
    signal contactSupport

    objectName: "settingsDialog"
    anchors.centerIn: parent
    width: Math.min(440, parent.width - 48)
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 20
        color: "#F8F4EC"
        border.color: "#E7DED0"
    }

    contentItem: Column {
        DialogHero {
            width: parent.width
            eyebrow: "Application"
            title: "Preferences"
            onCloseRequested: dialog.close()
        }

        Rectangle {
            x: 18
            width: parent.width - 36
            height: actions.implicitHeight
            radius: 16
            color: "white"
            border.color: "#EAE3D8"

            Column {
                id: actions

                width: parent.width
                topPadding: 6
                bottomPadding: 6

                SettingsAction {
                    objectName: "updatesAction"
                    width: parent.width
                    icon: "refresh"
                    label: "Mises a jour"
                    value: "Verifier"
                    onTriggered: { dialog.close(); dialog.checkUpdates() }
                }
                Rectangle { x: 16; width: parent.width - 32; height: 1; color: "#EFE8DD" }
                SettingsAction {
                    objectName: "supportAction"
                    width: parent.width
                    icon: "mail"
                    label: "Support"
                    value: "Contacter"
                    onTriggered: { dialog.close(); dialog.contactSupport() }
                }
            }
        }

        Item { width: 1; height: 18 }
    }
}
