import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets

// "Preferences": checking for updates, writing to support and, last and in red, signing out.
// Each action closes the dialog first.
// The content goes in the popup's own content item, which takes the column's height.
Popup {
    id: dialog

    signal checkUpdates
    signal contactSupport
    signal signOut

    objectName: "settingsDialog"
    anchors.centerIn: parent
    width: Math.min(440, parent.width - 48)
    modal: true
    // A screen reader announces the dialog by this name. A popup has no item of its own to carry
    // it in QML: the name goes on the item that draws it.
    Component.onCompleted: {
        const item = dialog.contentItem.parent
        item.Accessible.role = Accessible.Dialog
        item.Accessible.name = qsTr("Preferences")
    }
    // The keyboard starts on the close button, which only closes.
    onOpened: hero.focusFirst()
    // Takes the keyboard when it opens: Tab goes round its own buttons and Escape reaches it.
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.cornerDialog
        color: Theme.sandDialog
        border.color: Theme.sandOutline
    }

    // The card stands 18 pixels clear of the header, as of the dialog's sides and bottom.
    Column {
        width: parent.width
        topPadding: 1
        spacing: Theme.space9
        bottomPadding: Theme.space9

        // Inside the dialog's 1 pixel outline, rounded with it at the top.
        DialogHero {
            id: hero
            x: 1
            width: parent.width - 2
            radius: Theme.cornerDialog - 1
            eyebrow: qsTr("Application")
            title: qsTr("Preferences")
            onCloseRequested: dialog.close()
        }

        Rectangle {
            objectName: "settingsCard"
            x: Theme.space9
            width: parent.width - 2 * Theme.space9
            height: actions.implicitHeight
            radius: Theme.cornerPanel
            color: Theme.surface
            border.color: Theme.sandBorder

            Column {
                id: actions

                width: parent.width
                topPadding: Theme.space3
                bottomPadding: Theme.space3

                SettingsAction {
                    objectName: "updatesAction"
                    width: parent.width
                    icon: "refresh"
                    label: qsTr("Mises a jour")
                    value: qsTr("Verifier")
                    onTriggered: { dialog.close(); dialog.checkUpdates() }
                }
                Rectangle { x: 16; width: parent.width - 32; height: 1; color: Theme.sandRule }
                SettingsAction {
                    objectName: "supportAction"
                    width: parent.width
                    icon: "mail"
                    label: qsTr("Support")
                    value: qsTr("Contacter")
                    onTriggered: { dialog.close(); dialog.contactSupport() }
                }
                Rectangle { x: 16; width: parent.width - 32; height: 1; color: Theme.sandRule }
                SettingsAction {
                    objectName: "signOutAction"
                    width: parent.width
                    icon: "logout"
                    label: qsTr("Se déconnecter")
                    danger: true
                    onTriggered: { dialog.close(); dialog.signOut() }
                }
            }
        }
    }
}
