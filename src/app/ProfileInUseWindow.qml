import QtQuick
import QtQuick.Window
import Korvane.Widgets

// Shown instead of the client when another one already runs on the same profile folder.
// Closing it ends the process.
Window {
    id: window

    required property string heading
    required property string message

    title: qsTr("Korvane - Student Hub")
    width: 600
    height: 300
    minimumWidth: 420
    minimumHeight: 260
    visible: true
    color: Theme.pageGrey

    DesktopAlertDialog {
        objectName: "profileInUseDialog"
        title: window.heading
        message: window.message
        icon: "alert-triangle"
        accentColor: Theme.ink
        dismissible: false
        actions: [{ id: "close", label: qsTr("Fermer"), style: "filled" }]
        onActionTriggered: Qt.quit()
        Component.onCompleted: open()
    }
}
