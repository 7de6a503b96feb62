import QtQuick
import Korvane.Widgets
import Korvane.Screens.Workspace
import Korvane.Screens.Hub

// The dark greeting banner with the geometric pattern, the greeting and the class badge.
Item {
    id: hero

    required property StudentHubController controller
    property bool compact: false

    signal openProfile
    signal openSettings

    height: compact ? 96 : 108

    // Where the keyboard starts when the hub opens: the first control of the banner.
    function focusFirst() {
        classArea.forceActiveFocus()
    }

    BannerBackground {
        anchors.fill: parent
        radius: hero.compact ? Theme.cornerPanel : Theme.cornerDialog
        compact: hero.compact
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: hero.compact ? Theme.space10 : Theme.space14
        anchors.right: badge.left
        anchors.rightMargin: Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space3

        Text {
            objectName: "greeting"
            width: parent.width
            text: qsTr("Bonjour, %1").arg(hero.controller.displayName)
            textFormat: Text.PlainText
            color: Theme.onDark
            font.pixelSize: hero.compact ? Theme.fontTitle : Theme.fontHero
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Text {
            objectName: "heroLine"
            width: Math.min(parent.width, hero.compact ? 480 : 660)
            text: hero.controller.heroLine
            textFormat: Text.PlainText
            color: hero.controller.error.length > 0 ? Theme.dangerBorder : Theme.onDarkMuted
            font.pixelSize: hero.compact ? Theme.fontCaption : Theme.fontHeroLead
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Rectangle {
        id: badge

        anchors.right: parent.right
        anchors.rightMargin: hero.compact ? Theme.space8 : Theme.space11
        anchors.verticalCenter: parent.verticalCenter
        width: classArea.width + divider.width + settingsArea.width
        height: hero.compact ? 52 : 60
        radius: Theme.cornerToolbar
        color: Theme.sandDialog

        Item {
            id: classArea

            objectName: "classBadge"
            width: Math.max(96, Math.min(180, classText.implicitWidth + 32))
            height: parent.height
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Profil : %1").arg(hero.controller.classLabel)
            Accessible.onPressAction: hero.openProfile()
            activeFocusOnTab: true
            Keys.onSpacePressed: event => {
                if (!event.isAutoRepeat) hero.openProfile()
            }
            Keys.onReturnPressed: event => {
                if (!event.isAutoRepeat) hero.openProfile()
            }

            FocusRing { controlRadius: Theme.cornerToolbar; inset: true }

            Text {
                id: classText

                objectName: "classLabel"
                anchors.fill: parent
                anchors.margins: Theme.space4
                text: hero.controller.classLabel
                textFormat: Text.PlainText
                color: Theme.ink
                font.pixelSize: hero.compact ? Theme.fontHeading : Theme.fontTitleLarge
                font.weight: Font.ExtraBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: hero.openProfile()
            }
        }

        Rectangle {
            id: divider

            anchors.left: classArea.right
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: parent.height - 20
            color: Theme.sandDivider
        }

        Item {
            id: settingsArea

            objectName: "settingsButton"
            anchors.left: divider.right
            width: 52
            height: parent.height
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Parametres")
            Accessible.onPressAction: hero.openSettings()
            activeFocusOnTab: true
            Keys.onSpacePressed: event => {
                if (!event.isAutoRepeat) hero.openSettings()
            }
            Keys.onReturnPressed: event => {
                if (!event.isAutoRepeat) hero.openSettings()
            }

            FocusRing { controlRadius: Theme.cornerToolbar; inset: true }

            AppIcon {
                anchors.centerIn: parent
                icon: "list"
                size: 22
                color: Theme.ink
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: hero.openSettings()
            }
        }
    }
}
