pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets
import Korvane.Screens.Hub

// The rounded panel: the greeting banner, then the module grid filling the rest.
Rectangle {
    id: shell

    required property StudentHubController controller
    property bool compact: false

    signal openProfile
    signal openSettings

    radius: compact ? Theme.cornerWorkspaceCompact : Theme.cornerWorkspace
    color: Theme.sandSurface
    border.color: Theme.sandOutline
    clip: true

    function focusFirst() {
        hero.focusFirst()
    }

    WorkspaceHero {
        id: hero

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: shell.compact ? Theme.space5 : Theme.space7
        controller: shell.controller
        compact: shell.compact
        onOpenProfile: shell.openProfile()
        onOpenSettings: shell.openSettings()
    }

    // The module grid: two columns from 760 wide, rows sharing the height exactly, 16 between tiles.
    Item {
        id: gridArea

        readonly property real spacing: Theme.space8
        readonly property int columns: width >= 760 ? 2 : 1
        readonly property int rows: tiles.count <= 0 ? 0 : Math.floor((tiles.count + columns - 1) / columns)
        readonly property real cellWidth: (width - (columns - 1) * spacing) / columns
        readonly property real cellHeight: rows > 0 ? (height - (rows - 1) * spacing) / rows : 0

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: hero.bottom
        anchors.bottom: parent.bottom
        anchors.margins: shell.compact ? Theme.space5 : Theme.space7
        anchors.topMargin: Theme.space8

        Repeater {
            id: tiles

            model: shell.controller.modules

            delegate: ModuleTile {
                id: moduleTile

                required property int index

                objectName: "moduleTile" + index
                x: (index % gridArea.columns) * (gridArea.cellWidth + gridArea.spacing)
                y: Math.floor(index / gridArea.columns) * (gridArea.cellHeight + gridArea.spacing)
                width: gridArea.cellWidth
                height: gridArea.cellHeight
                compact: shell.compact
                onClicked: shell.controller.openModule(moduleTile.index)
            }
        }
    }
}
