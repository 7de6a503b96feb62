import QtQuick
import Korvane.Widgets

// The ring around a control that holds the keyboard's focus: shown after Tab, Backtab or a
// shortcut, never after a click. Declared inside its control, it follows the control's corners.
// It stands just outside the control, or just inside its edge where a list would cut it off.
Item {
    id: ring

    property Item control: parent
    property real controlRadius: 0
    property bool inset: false
    // Whether the keyboard's focus is on the control; a control whose focus sits on an inner
    // item (an editable field) passes its own.
    property bool shown: focusOrigin.shown

    readonly property int _reach: Theme.focusRingWidth + Theme.focusRingHaloWidth

    objectName: "focusRing"
    anchors.fill: control
    anchors.margins: inset ? 0 : -_reach
    visible: shown
    z: 100

    KeyboardFocus {
        id: focusOrigin
        item: ring.control
    }

    Rectangle {
        anchors.fill: parent
        radius: ring.inset ? ring.controlRadius : ring.controlRadius + ring._reach
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
        antialiasing: true
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.focusRingWidth
        radius: Math.max(0, ring.inset ? ring.controlRadius - Theme.focusRingWidth
                                       : ring.controlRadius + Theme.focusRingHaloWidth)
        color: "transparent"
        border.width: Theme.focusRingHaloWidth
        border.color: Theme.focusRingHalo
        antialiasing: true
    }
}
