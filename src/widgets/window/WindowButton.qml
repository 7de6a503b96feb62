import QtQuick
import Korvane.Widgets

// One of the three window buttons of the title bar: a glyph of the Windows icon font when the
// machine has it, the matching stroke icon otherwise.
Item {
    id: root

    property string glyph
    property string fallbackIcon
    // The stand-in icons fill their 24-unit box unevenly: each is drawn at the size that makes it
    // span what the font's glyphs span (about 10 pixels), with strokes of one weight in pixels.
    property real fallbackSize: 16
    property color hoverColor: "transparent"
    property color glyphColor: Theme.windowGlyph
    property color hoverGlyphColor: glyphColor
    property bool useIconFont: WindowControls.hasIconFont
    readonly property bool _isHovered: pointer.containsMouse
    readonly property color _currentGlyphColor: _isHovered ? hoverGlyphColor : glyphColor

    signal tapped

    implicitWidth: 46
    implicitHeight: 40

    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.tapped()

    FocusRing { inset: true }

    Rectangle {
        objectName: "hoverBackground"
        anchors.fill: parent
        color: root._isHovered ? root.hoverColor : "transparent"
    }

    Text {
        objectName: "glyph"
        anchors.centerIn: parent
        visible: root.useIconFont
        // Left empty without the font: shaping its glyph would send the font system through every
        // fallback font at start-up, for a glyph that is not shown.
        text: root.useIconFont ? root.glyph : ""
        color: root._currentGlyphColor
        font.family: "Segoe Fluent Icons"
        // 10.5 logical pixels, given in points because QFont pixel sizes are whole numbers.
        font.pointSize: 10.5 * 72 / 96
    }

    AppIcon {
        objectName: "fallbackGlyph"
        anchors.centerIn: parent
        visible: !root.useIconFont
        icon: root.fallbackIcon
        size: root.fallbackSize
        strokeWidth: 1.6 * 16 / root.fallbackSize
        color: root._currentGlyphColor
        Accessible.ignored: true
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tapped()
    }
}
