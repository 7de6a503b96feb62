import QtQuick
import Korvane.Widgets

// A screen's whole content under the application's title bar. The content given as the child
// takes all the height the bar leaves.
Item {
    id: root

    default property Item child
    property string title
    property color backgroundColor: "transparent"
    property bool showLogo: false
    property bool heroLogo: false
    readonly property CustomTitleBar titleBar: bar

    CustomTitleBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: root.title
        backgroundColor: root.backgroundColor
        showLogo: root.showLogo
        heroLogo: root.heroLogo
    }

    Item {
        id: contentArea
        objectName: "contentArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        children: root.child ? [root.child] : []
        onChildrenChanged: {
            if (root.child)
                root.child.anchors.fill = contentArea;
        }
    }
}
