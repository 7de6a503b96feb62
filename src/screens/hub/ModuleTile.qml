pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets

// One module of the hub: badge and icon, then title and subtitle at the bottom. Rises on hover.
Item {
    id: tile

    property bool compact: false
    // One per role of the hub's tile model.
    required property string title
    required property string subtitle
    required property string badge
    required property string icon
    required property bool highlighted
    property bool _isHovered: hover.containsMouse

    signal clicked

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: tile.clicked()
    // Reached with Tab and opened with Space or Enter, like a button.
    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        if (!event.isAutoRepeat) tile.clicked()
    }
    Keys.onReturnPressed: event => {
        if (!event.isAutoRepeat) tile.clicked()
    }

    FocusRing { controlRadius: tile.compact ? Theme.cornerTileCompact : Theme.cornerTile }

    // A soft shadow under the raised tile, left where the tile rests so that it shows below it:
    // layered rectangles, each wider and fainter at its edge, since the software renderer draws no blur.
    Item {
        id: shadow

        anchors.fill: parent
        opacity: tile._isHovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        Repeater {
            model: 6
            delegate: Rectangle {
                required property int index
                readonly property real spread: index + 1
                x: Theme.space2 - spread
                y: Theme.space2 + spread / 2 - spread
                width: shadow.width - 2 * Theme.space2 + 2 * spread
                height: shadow.height + 2 * spread
                radius: card.radius + spread
                color: Theme.tileShadow
            }
        }
    }

    Rectangle {
        id: card

        width: tile.width
        height: tile.height
        y: tile._isHovered ? -4 : 0
        radius: tile.compact ? Theme.cornerTileCompact : Theme.cornerTile
        color: tile.highlighted ? Theme.ink : Theme.surface
        border.color: tile.highlighted ? Theme.ink : Theme.sandBorder

        Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: tile.compact ? Theme.space7 : Theme.space9
            visible: tile.badge.length > 0
            width: badgeText.implicitWidth + 18
            height: badgeText.implicitHeight + 8
            radius: height / 2
            color: tile.highlighted ? Theme.tileSelected : Theme.sand

            Text {
                id: badgeText
                anchors.centerIn: parent
                text: tile.badge
                textFormat: Text.PlainText
                color: tile.highlighted ? Theme.tileSelectedText : Theme.sandInk
                font.pixelSize: Theme.fontTag
                font.weight: Font.DemiBold
            }
        }

        AppIcon {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: tile.compact ? Theme.space7 : Theme.space9
            icon: tile.icon
            size: tile.compact ? 24 : 28
            color: tile.highlighted ? Theme.tileSelectedText : Theme.ink
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: tile.compact ? Theme.space7 : Theme.space10
            spacing: Theme.space2

            Text {
                width: parent.width
                text: tile.title
                textFormat: Text.PlainText
                color: tile.highlighted ? Theme.onDark : Theme.ink
                font.pixelSize: tile.compact ? Theme.fontTileTitleCompact : Theme.fontTileTitle
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                text: tile.subtitle
                textFormat: Text.PlainText
                color: tile.highlighted ? Theme.tileSelectedText : Theme.muted
                font.pixelSize: tile.compact ? Theme.fontCaption : Theme.fontHeroLead
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
        }
    }

    MouseArea {
        id: hover

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
