import QtQuick
import Korvane.Widgets

// The dark banner of a workspace screen: its title, one line on what it shows, and the back and
// refresh pill. While refreshing, the refresh icon shrinks a little and turns.
Item {
    id: hero

    required property string title
    property string headline
    // The headline stays on one line, cut with an ellipsis beyond this width.
    property real headlineMaxWidth: Infinity
    property bool refreshing: false
    // False while the screen cannot be left: the back control is drawn faded and does nothing.
    property bool backEnabled: true
    property bool compact: false

    signal backRequested()
    signal refreshRequested()

    height: compact ? 96 : 108

    // Where the keyboard starts when the screen opens: back, or refresh while back does nothing.
    function focusFirst() {
        (hero.backEnabled ? backControl : refreshControl).forceActiveFocus()
    }

    BannerBackground {
        anchors.fill: parent
        radius: hero.compact ? Theme.cornerPanel : Theme.cornerDialog
        compact: hero.compact
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: hero.compact ? Theme.space10 : Theme.space14
        anchors.right: pill.left
        anchors.rightMargin: Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space3

        Text {
            text: hero.title
            color: Theme.onDark
            font.family: Theme.fontFamily
            font.pixelSize: hero.compact ? Theme.fontTitle : Theme.fontHero
            font.weight: Font.Bold
        }
        Text {
            objectName: "headline"
            width: Math.min(parent.width, hero.headlineMaxWidth)
            text: hero.headline
            textFormat: Text.PlainText
            color: Theme.onDarkMuted
            font.family: Theme.fontFamily
            font.pixelSize: hero.compact ? Theme.fontLabel : Theme.fontBody
            elide: Text.ElideRight
        }
    }

    Rectangle {
        id: pill

        anchors.right: parent.right
        anchors.rightMargin: hero.compact ? Theme.space8 : Theme.space12
        anchors.verticalCenter: parent.verticalCenter
        width: 112
        height: 48
        radius: height / 2
        color: Theme.sand

        Row {
            anchors.fill: parent

            Item {
                id: backControl
                objectName: "backControl"
                width: parent.width / 2
                height: parent.height
                enabled: hero.backEnabled
                opacity: enabled ? 1 : 0.5
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Retour")
                Accessible.onPressAction: hero.backRequested()
                activeFocusOnTab: true
                Keys.onSpacePressed: event => {
                    if (!event.isAutoRepeat) hero.backRequested()
                }
                Keys.onReturnPressed: event => {
                    if (!event.isAutoRepeat) hero.backRequested()
                }

                FocusRing { controlRadius: height / 2; inset: true }

                AppIcon {
                    anchors.centerIn: parent
                    icon: "arrow-left"
                    size: 20
                    color: Theme.ink
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: hero.backRequested()
                }
            }
            Rectangle { width: 1; height: 24; anchors.verticalCenter: parent.verticalCenter; color: Theme.sandDivider }
            Item {
                id: refreshControl
                width: parent.width / 2 - 1
                height: parent.height
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Actualiser")
                Accessible.onPressAction: hero.refreshRequested()
                activeFocusOnTab: true
                Keys.onSpacePressed: event => {
                    if (!event.isAutoRepeat) hero.refreshRequested()
                }
                Keys.onReturnPressed: event => {
                    if (!event.isAutoRepeat) hero.refreshRequested()
                }

                FocusRing { controlRadius: height / 2; inset: true }

                AppIcon {
                    id: refreshIcon
                    objectName: "refreshIcon"
                    anchors.centerIn: parent
                    icon: "refresh"
                    size: 20
                    color: Theme.ink
                    scale: hero.refreshing ? 0.92 : 1
                    Behavior on scale { NumberAnimation { duration: 180 } }

                    RotationAnimation on rotation {
                        running: hero.refreshing
                        from: 0
                        to: 360
                        duration: 900
                        loops: Animation.Infinite
                        onRunningChanged: if (!running) refreshIcon.rotation = 0
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: hero.refreshRequested()
                }
            }
        }
    }
}
