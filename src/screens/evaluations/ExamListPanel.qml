pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Screens.Evaluations

// The exams, one row each; a ring while loading; a friendly empty state when there are none.
Rectangle {
    id: panel

    required property HomeScreenController controller

    radius: Theme.cornerDialog
    color: Theme.surface
    border.color: Theme.sandRule

    BusyIndicator {
        objectName: "loadingRing"
        anchors.centerIn: parent
        visible: panel.controller.loading
        running: visible
    }

    Column {
        objectName: "emptyState"
        anchors.centerIn: parent
        spacing: Theme.space6
        visible: !panel.controller.loading && panel.controller.examCount === 0

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: width / 2
            color: Theme.sand
            AppIcon { objectName: "emptyStateIcon"; anchors.centerIn: parent; icon: "bulb-question"; size: 32; color: Theme.sandInk }
        }
        Text {
            text: qsTr("Aucune evaluation")
            color: Theme.muted
            font.pixelSize: Theme.fontControl
            font.weight: Font.DemiBold
        }
    }

    // Gives the keyboard to the row at `index`, made and scrolled into view; false past the ends.
    function _focusRow(index: int): bool {
        if (index < 0 || index >= examList.count)
            return false;
        examList.currentIndex = index;
        examList.positionViewAtIndex(index, ListView.Contain);
        const row = examList.itemAtIndex(index);
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason);
        return row !== null;
    }

    ListView {
        id: examList

        objectName: "examList"
        anchors.fill: parent
        anchors.margins: Theme.space7
        visible: !panel.controller.loading
        clip: true
        spacing: Theme.space5
        model: panel.controller.exams
        boundsBehavior: Flickable.StopAtBounds
        delegate: ExamRow {
            id: examRow

            required property int index
            objectName: "examRow" + examRow.index
            width: ListView.view.width
            enabled: !panel.controller.joining
            onClicked: panel.controller.join(examRow.index)
            // Tab walks the rows in their order, one after the other, then leaves the list. The
            // list makes only the rows near the view, in no set order, so the focus chain cannot
            // walk them: the current row alone is in it, and Tab moves the current row.
            activeFocusOnTab: examRow.ListView.isCurrentItem
            Keys.onTabPressed: event => event.accepted = panel._focusRow(examRow.index + 1)
            Keys.onBacktabPressed: event => event.accepted = panel._focusRow(examRow.index - 1)
            // The row the keyboard reaches scrolls into view.
            onActiveFocusChanged: {
                if (examRow.activeFocus) {
                    examList.currentIndex = examRow.index;
                    examList.positionViewAtIndex(examRow.index, ListView.Contain);
                }
            }
        }
    }
}
