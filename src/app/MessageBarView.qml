import QtQuick
import Korvane.Widgets

// The floating bar: one message at a time, a new one replaces the one shown.
Rectangle {
    id: bar

    property int kind: 0

    function present(text, kind, durationMs) {
        label.text = text
        bar.kind = kind
        hideTimer.interval = durationMs
        hideTimer.restart()
        bar.visible = true
    }

    visible: false
    width: Math.min(label.implicitWidth + 40, parent ? parent.width - 48 : 600)
    height: label.implicitHeight + 24
    radius: 10
    color: kind === 3 ? Theme.dangerText : kind === 2 ? Theme.warningText : kind === 1 ? Theme.successText : Theme.neutral

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Text {
        id: label

        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, bar.width - 40)
        color: Theme.onDark
        font.pixelSize: 14
        font.weight: Font.Medium
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Timer {
        id: hideTimer
        onTriggered: bar.visible = false
    }
}
