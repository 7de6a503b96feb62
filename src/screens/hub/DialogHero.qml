import QtQuick
import Korvane.Widgets
import Korvane.Screens.Workspace

// The dark header band of the hub's dialogs, with the pattern, a title and a close button.
Item {
    id: hero

    property string title
    property string eyebrow
    property string subtitle
    property string detail
    // The radius of the dialog's top corners, inside its outline; the band's bottom is square.
    property real radius: 0

    signal closeRequested

    // Where the keyboard starts when the dialog opens.
    function focusFirst() {
        closeButton.forceActiveFocus()
    }

    height: 112
    clip: true

    BannerBackground {
        anchors.fill: parent
        topRadius: hero.radius
        bottomRadius: 0
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: Theme.space12
        anchors.right: closeButton.left
        anchors.rightMargin: Theme.space6
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space2

        Text {
            visible: hero.eyebrow.trim().length > 0
            text: hero.eyebrow
            textFormat: Text.PlainText
            color: Theme.heroText
            font.pixelSize: Theme.fontCaption
            font.weight: Font.Bold
        }
        Text {
            text: hero.title
            textFormat: Text.PlainText
            color: Theme.onDark
            font.pixelSize: Theme.fontTitleLarge
            font.weight: Font.Bold
        }
        Text {
            visible: text.length > 0
            width: parent.width
            text: hero.subtitle
            textFormat: Text.PlainText
            color: Theme.heroText
            font.pixelSize: Theme.fontLabel
            elide: Text.ElideRight
        }
        Text {
            visible: text.length > 0
            width: parent.width
            text: hero.detail
            textFormat: Text.PlainText
            color: Theme.onDarkMuted
            font.pixelSize: Theme.fontLabel
            elide: Text.ElideRight
        }
    }

    Rectangle {
        id: closeButton

        objectName: "dialogCloseButton"
        anchors.right: parent.right
        anchors.rightMargin: Theme.space9
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: Theme.controlRadius
        color: closeArea.containsMouse ? Theme.onDarkOverlayHover : Theme.onDarkOverlay
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Fermer")
        Accessible.onPressAction: hero.closeRequested()
        activeFocusOnTab: true
        Keys.onSpacePressed: event => {
            if (!event.isAutoRepeat) hero.closeRequested()
        }
        Keys.onReturnPressed: event => {
            if (!event.isAutoRepeat) hero.closeRequested()
        }

        FocusRing { controlRadius: Theme.controlRadius }

        AppIcon {
            anchors.centerIn: parent
            icon: "x"
            size: 18
            color: Theme.onDark
        }
        MouseArea {
            id: closeArea

            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: hero.closeRequested()

            ThemedToolTip {
                visible: closeArea.containsMouse
                text: qsTr("Fermer")
            }
        }
    }
}
