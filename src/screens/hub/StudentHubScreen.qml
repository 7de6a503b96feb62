pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Screens.Hub

// The student's dashboard: greeting banner over the module tiles.
Rectangle {
    id: hub

    required property StudentHubController controller
    // Compact layout below 1040 logical pixels of window width.
    readonly property bool compact: width < 1040

    color: Theme.sand
    // A screen reader says the screen's title, then its greeting, as the focus enters it.
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Tableau de bord")
    Accessible.description: qsTr("Bonjour, %1").arg(hub.controller.displayName)
    StackView.onActivated: focusOnOpen.restart()

    // The stack view settles the focus once the screen is in: the first control takes it after.
    Timer {
        id: focusOnOpen
        interval: 0
        onTriggered: shell.focusFirst()
    }

    CustomTitleBar {
        id: titleBar

        anchors.left: parent.left
        anchors.right: parent.right
        title: qsTr("Korvane - Student Hub")
        backgroundColor: hub.color
        showLogo: true
        heroLogo: true
    }

    Item {
        id: body

        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: hub.compact ? Theme.space7 : Theme.space12
        anchors.topMargin: hub.compact ? Theme.space3 : Theme.space5

        WorkspaceShell {
            id: shell

            objectName: "workspaceShell"
            width: body.width
            height: body.height
            compact: hub.compact
            controller: hub.controller
            // Each dialog opens itself once made, and goes when it closes.
            onOpenProfile: profileDialog.createObject(hub, { profile: hub.controller.profile() })
            onOpenSettings: settingsDialog.createObject(hub)
            opacity: 0
            transform: Translate { id: lift; y: 26 }

            // Shown once, when the hub first appears.
            ParallelAnimation {
                running: true
                NumberAnimation { target: shell; property: "opacity"; from: 0; to: 1; duration: 860; easing.type: Easing.OutCubic }
                NumberAnimation { target: lift; property: "y"; from: 26; to: 0; duration: 860; easing.type: Easing.OutCubic }
            }
        }
    }

    Component {
        id: profileDialog
        ProfileDialog {
            id: shownProfile

            onClosed: shownProfile.destroy()
            Component.onCompleted: shownProfile.open()
        }
    }

    Component {
        id: settingsDialog
        SettingsDialog {
            id: shownSettings

            onClosed: shownSettings.destroy()
            Component.onCompleted: shownSettings.open()
            onCheckUpdates: hub.controller.checkForUpdates()
            onContactSupport: hub.controller.contactSupport()
            onSignOut: hub.controller.signOut()
        }
    }
}
