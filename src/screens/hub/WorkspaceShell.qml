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

    radius: compact ? 22 : 28
    color: "#FBF8F3"
    border.color: "#E7DED0"
    clip: true

    WorkspaceHero {
        id: hero

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: shell.compact ? 10 : 14
        controller: shell.controller
        compact: shell.compact
        onOpenProfile: shell.openProfile()
        onOpenSettings: shell.openSettings()
    }

    Item {
        id: gridArea

        readonly property var grid: shell.controller.moduleGrid(width, height)

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: hero.bottom
        anchors.bottom: parent.bottom
        anchors.margins: shell.compact ? 10 : 14
        anchors.topMargin: 16

        Repeater {
            model: shell.controller.modules

            delegate: ModuleTile {
                required property var modelData
                required property int index

                objectName: "moduleTile" + index
                x: (index % gridArea.grid.columns) * (gridArea.grid.cellWidth + 16)
                y: Math.floor(index / gridArea.grid.columns) * (gridArea.grid.cellHeight + 16)
                width: gridArea.grid.cellWidth
                height: gridArea.grid.cellHeight
                compact: shell.compact
                title: modelData.title
                subtitle: modelData.subtitle
                badge: modelData.badge
                icon: modelData.icon
                highlighted: modelData.highlighted
                onClicked: shell.controller.openModule(index)
            }
        }
    }
}
