import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Screens.Workspace
import Korvane.Screens.Evaluations

// The evaluations screen: the dark banner with the count, back and refresh, over the exam list.
Rectangle {
    id: home

    required property HomeScreenController controller
    readonly property bool compact: width < 1040

    color: Theme.sand
    // A screen reader says the screen's title, then its headline, as the focus enters it.
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Evaluations")
    Accessible.description: home.controller.statusLine
    StackView.onActivated: focusOnOpen.restart()

    // The stack view settles the focus once the screen is in: the first control takes it after.
    Timer {
        id: focusOnOpen
        interval: 0
        onTriggered: hero.focusFirst()
    }

    CustomTitleBar {
        id: titleBar

        anchors.left: parent.left
        anchors.right: parent.right
        title: qsTr("Korvane - Student Hub")
        backgroundColor: home.color
        showLogo: true
        heroLogo: true
    }

    Rectangle {
        id: panel

        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: home.compact ? Theme.space7 : Theme.space12
        anchors.topMargin: home.compact ? Theme.space3 : Theme.space5
        radius: home.compact ? Theme.cornerWorkspaceCompact : Theme.cornerWorkspace
        color: Theme.sandSurface
        border.color: Theme.sandOutline

        WorkspaceBanner {
            id: hero

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: home.compact ? Theme.space5 : Theme.space7
            compact: home.compact
            title: qsTr("Evaluations")
            headline: home.controller.statusLine
            refreshing: home.controller.refreshing
            backEnabled: home.controller.canGoBack
            onBackRequested: home.controller.back()
            onRefreshRequested: home.controller.refresh()
        }

        ExamListPanel {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: hero.bottom
            anchors.bottom: parent.bottom
            anchors.margins: home.compact ? Theme.space5 : Theme.space7
            controller: home.controller
        }
    }
}
