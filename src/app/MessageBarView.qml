import QtQuick
import Korvane.App
import Korvane.Widgets

// The floating bar: one message at a time, a new one replaces the one shown.
Rectangle {
    id: bar

    // Where the messages come from; without it the bar shows only what present() is given.
    property QmlMessageBar messages: null
    property int tone: QmlMessageBar.Info

    function present(text: string, tone: int, durationMs: int) {
        label.text = text
        bar.tone = tone
        hideTimer.interval = durationMs
        hideTimer.restart()
        bar.visible = true
    }

    visible: false
    width: Math.min(label.implicitWidth + 40, parent ? parent.width - 48 : 600)
    height: label.implicitHeight + 24
    radius: Theme.controlRadius
    color: tone === QmlMessageBar.Error ? Theme.dangerText
         : tone === QmlMessageBar.Warning ? Theme.warningText
         : tone === QmlMessageBar.Success ? Theme.successText : Theme.neutral

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Connections {
        target: bar.messages
        function onShowMessage(text: string, tone: int, durationMs: int) {
            bar.present(text, tone, durationMs)
        }
    }

    Text {
        id: label

        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, bar.width - 40)
        color: Theme.onDark
        font.pixelSize: Theme.fontBody
        font.weight: Font.Medium
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    Timer {
        id: hideTimer
        onTriggered: bar.visible = false
    }
}
