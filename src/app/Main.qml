import QtQuick
import QtQuick.Controls.Basic
import Korvane.App
import Korvane.Widgets

// The client's one window. It opens hidden: the start-up code sizes and frames it first. What it
// shows and when is decided by the navigator, the dialog presenter and the message bar.
ApplicationWindow {
    id: window

    required property QmlNavigator navigator
    required property QmlDialogPresenter dialogs
    required property QmlMessageBar messages

    title: qsTr("Korvane - Student Hub")
    width: 1200
    height: 800
    visible: false
    color: Theme.surface
    font.family: Theme.fontFamily

    ScreenStack {
        id: screens

        objectName: "screens"
        anchors.fill: parent
        navigator: window.navigator
        flight: heroFlight
    }

    HeroFlight {
        id: heroFlight

        objectName: "heroFlight"
        z: 50
    }

    MessageBarView {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space12
        z: 100
        messages: window.messages
    }

    // The presenter makes and closes the dialogs from the components of DialogKinds.qml, which
    // the host makes after the first frame.
    DialogHost {
        presenter: window.dialogs
        parentItem: window.contentItem
        kinds: Qt.resolvedUrl("DialogKinds.qml")
    }
}
