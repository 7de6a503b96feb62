import QtQuick
import Korvane.Widgets

// The 40-pixel bar that replaces the system title bar: logo and title on the left, the window
// buttons on the right, and the rest of the bar a handle that moves the window.
Rectangle {
    id: root

    property string title
    property color backgroundColor: "transparent"
    property bool showLogo: false
    // The logo of the bar and the splash screen's large logo share the tag "app_logo", so that a
    // transition between them can fly one into the other.
    property bool heroLogo: false
    property url logoSource: "qrc:/assets/images/dastrel_logo.png"
    property color foregroundColor: Theme.ink
    readonly property Item logoItem: logo

    implicitHeight: 40
    height: 40
    color: backgroundColor

    // Behind everything else, so a press on a window button stays that button's tap. The move
    // starts once the pointer has travelled a drag distance, as the window manager expects it
    // during a press; a double click is not handled at all, so it neither maximises nor restores.
    MouseArea {
        id: dragArea
        objectName: "dragArea"
        property point pressPosition
        property bool dragStarted: false
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: mouse => {
            pressPosition = Qt.point(mouse.x, mouse.y);
            dragStarted = false;
        }
        onPositionChanged: mouse => {
            if (dragStarted || !pressed)
                return;
            const travelled = Math.max(Math.abs(mouse.x - pressPosition.x), Math.abs(mouse.y - pressPosition.y));
            if (travelled >= Qt.styleHints.startDragDistance) {
                dragStarted = true;
                WindowControls.startDrag();
            }
        }
    }

    Row {
        id: lead
        anchors.left: parent.left
        anchors.leftMargin: Theme.space7
        anchors.right: buttons.left
        anchors.rightMargin: Theme.space4
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space5
        clip: true

        Image {
            id: logo
            objectName: "logo"
            property string heroTag: root.heroLogo ? "app_logo" : ""
            visible: root.showLogo
            width: visible ? implicitWidth * height / Math.max(1, implicitHeight) : 0
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            fillMode: Image.PreserveAspectFit
            source: root.showLogo ? root.logoSource : ""
            sourceSize.height: 44
            smooth: true
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Korvane")
        }

        Text {
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.title.length > 0
            width: Math.min(implicitWidth, lead.width - (logo.visible ? logo.width + lead.spacing : 0))
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.foregroundColor
            opacity: 0.72
            font.pixelSize: Theme.fontCaption
            font.weight: Font.Medium
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        WindowButton {
            objectName: "minimizeButton"
            glyph: "\uE921"
            fallbackIcon: "window-minimize"
            hoverColor: Theme.windowButtonHover
            Accessible.name: qsTr("Réduire")
            onTapped: WindowControls.minimize()
        }
        WindowButton {
            objectName: "maximizeButton"
            glyph: "\uE922"
            fallbackIcon: "square"
            fallbackSize: 12
            hoverColor: Theme.windowButtonHover
            Accessible.name: qsTr("Agrandir")
            onTapped: WindowControls.toggleMaximized()
        }
        WindowButton {
            objectName: "closeButton"
            glyph: "\uE8BB"
            fallbackIcon: "x"
            hoverColor: Theme.windowClose
            hoverGlyphColor: Theme.onDark
            Accessible.name: qsTr("Fermer")
            onTapped: WindowControls.close()
        }
    }
}
