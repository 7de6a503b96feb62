import QtQuick
import QtQuick.Layouts
import Korvane.Widgets
import Korvane.Screens.Evaluations

// One exam: its title and chips on the left, its state on the right; the whole row joins it.
Rectangle {
    id: row

    required property string title
    required property string duration
    required property string questions
    required property string schedule
    required property string statusLabel
    required property int statusTone

    signal clicked

    implicitHeight: content.implicitHeight + 28
    radius: Theme.cornerPanel
    color: hover.hovered && row.enabled ? Theme.sandHover : Theme.surface
    border.color: Theme.sandBorder
    Accessible.role: Accessible.Button
    Accessible.name: row.title + ", " + row.statusLabel
    Accessible.onPressAction: if (row.enabled) row.clicked()
    // Reached with Tab and opened with Space or Enter, like a button.
    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        if (!event.isAutoRepeat && row.enabled) row.clicked()
    }
    Keys.onReturnPressed: event => {
        if (!event.isAutoRepeat && row.enabled) row.clicked()
    }
    Keys.onEnterPressed: event => {
        if (!event.isAutoRepeat && row.enabled) row.clicked()
    }

    FocusRing { controlRadius: Theme.cornerPanel; inset: true }

    HoverHandler { id: hover }

    RowLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Theme.space9
        anchors.rightMargin: Theme.space9
        spacing: Theme.space7

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.space4

            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                color: Theme.ink
                font.pixelSize: Theme.fontLead
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.space4
                Repeater {
                    model: row.schedule ? [row.duration, row.questions, row.schedule] : [row.duration, row.questions]
                    delegate: Rectangle {
                        required property string modelData
                        width: chipText.implicitWidth + 20
                        height: chipText.implicitHeight + 8
                        radius: height / 2
                        color: Theme.pageGrey
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            color: Theme.body
                            font.pixelSize: Theme.fontCaption
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "stateBadge"
            readonly property color tone: row.statusTone === ExamListModel.Success ? Theme.successText
                                        : row.statusTone === ExamListModel.Warning ? Theme.warningText
                                        : row.statusTone === ExamListModel.Danger ? Theme.dangerText : Theme.bodySoft
            Layout.alignment: Qt.AlignVCenter
            width: badgeText.implicitWidth + 22
            height: badgeText.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
            Text {
                id: badgeText
                objectName: "stateBadgeLabel"
                anchors.centerIn: parent
                text: row.statusLabel
                textFormat: Text.PlainText
                color: parent.tone
                font.pixelSize: Theme.fontCaption
                font.weight: Font.Bold
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: row.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
