import QtQuick
import QtQuick.Controls

// The client's one window. It opens hidden: the start-up code sizes and frames it first.
ApplicationWindow {
    id: window

    title: "Korvane - Student Hub"
    width: 1200
    height: 800
    visible: false
    color: "white"
    font.family: "Inter"

    StackView {
        id: screens

        anchors.fill: parent
        initialItem: StartingScreen {}
    }
}
