pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Screens.Workspace
import Korvane.Screens.Results

// The results of one submission: the banner with back and refresh, then a spinner, the pending
// card, the empty state, or the score overview followed by a correction card per question.
Rectangle {
    id: screen

    required property ExamResultsScreenState controller
    readonly property bool compact: width < 1040

    color: Theme.sand
    // A screen reader says the screen's title, then its headline, as the focus enters it.
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Resultats")
    Accessible.description: screen.controller.headline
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
        backgroundColor: screen.color
        showLogo: true
        heroLogo: true
    }

    Rectangle {
        id: panel

        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: screen.compact ? Theme.space7 : Theme.space12
        anchors.topMargin: screen.compact ? Theme.space3 : Theme.space5
        radius: screen.compact ? Theme.cornerWorkspaceCompact : Theme.cornerWorkspace
        color: Theme.sandSurface
        border.color: Theme.sandOutline

        WorkspaceBanner {
            id: hero

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: screen.compact ? Theme.space5 : Theme.space7
            compact: screen.compact
            title: qsTr("Resultats")
            headline: screen.controller.headline
            headlineMaxWidth: screen.compact ? 420 : 620
            refreshing: screen.controller.refreshing
            onBackRequested: screen.controller.back()
            onRefreshRequested: screen.controller.refresh()
        }

        // The surface under the banner.
        Rectangle {
            id: surface

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: hero.bottom
            anchors.bottom: parent.bottom
            anchors.margins: screen.compact ? Theme.space5 : Theme.space7
            radius: Theme.cornerDialog
            color: Theme.surface
            border.color: Theme.sandRule

            BusyIndicator {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                visible: screen.controller.loading
                running: visible
            }

            PendingStateCard {
                objectName: "pendingCard"
                anchors.centerIn: parent
                width: Math.min(620, parent.width - 40)
                visible: !screen.controller.loading && screen.controller.pendingStatus !== ""
                pending: screen.controller.pending
            }

            ResultsEmptyState {
                objectName: "emptyState"
                anchors.centerIn: parent
                visible: !screen.controller.loading && screen.controller.pendingStatus === ""
                         && !screen.controller.hasResults
            }

            // The overview, then one card per correction, 12 apart.
            Flickable {
                id: body

                objectName: "resultsBody"
                anchors.fill: parent
                anchors.margins: screen.compact ? Theme.space6 : Theme.space9
                visible: !screen.controller.loading && screen.controller.hasResults
                clip: true
                contentWidth: width
                contentHeight: bodyColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    id: bodyBar
                    objectName: "resultsScrollBar"
                }

                // The cards leave a gutter on the right for the bar, which would otherwise lie on
                // their borders. It is kept while nothing scrolls, so the cards never change width.
                Column {
                    id: bodyColumn

                    width: body.width - bodyBar.width - Theme.space3
                    spacing: Theme.space6

                    ResultsOverviewCard {
                        objectName: "overviewCard"
                        width: parent.width
                        compact: screen.compact
                        controller: screen.controller
                    }
                    Repeater {
                        model: screen.controller.cards
                        // Each card takes the model's roles by its required properties.
                        delegate: CorrectionCard {
                            width: bodyColumn.width
                        }
                    }
                }
            }
        }
    }
}
