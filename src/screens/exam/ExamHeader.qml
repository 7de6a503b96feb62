import QtQuick
import Korvane.Widgets
import Korvane.Screens.Exam

// The exam's title, the time left and the way out, over the progress of the attempt. There is
// no back control: the exam is left only through the quit control.
Rectangle {
    id: header

    required property ExamScreenState controller

    implicitHeight: 64 + progress.height
    color: Theme.surface

    Text {
        objectName: "examTitle"
        anchors.left: parent.left
        anchors.leftMargin: Theme.space12
        anchors.right: actions.left
        anchors.rightMargin: Theme.space8
        anchors.verticalCenter: bar.verticalCenter
        text: header.controller.examTitle
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSubtitle
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64
    }

    Row {
        id: actions

        anchors.right: parent.right
        anchors.rightMargin: Theme.space10
        anchors.verticalCenter: bar.verticalCenter
        spacing: Theme.space6

        TimerBadge {
            objectName: "timerBadge"
            anchors.verticalCenter: parent.verticalCenter
            text: header.controller.timerText
            urgent: header.controller.timerUrgent
        }
        QuitExamButton {
            objectName: "quitButton"
            anchors.verticalCenter: parent.verticalCenter
            enabled: header.controller.mayHandIn
            onClicked: header.controller.confirmQuitExam()
        }
    }

    // The share of questions answered, across the whole width.
    Rectangle {
        id: progress

        objectName: "progressTrack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 4
        color: Theme.rule
        Accessible.role: Accessible.ProgressBar
        Accessible.name: qsTr("Progression de l'examen")

        Rectangle {
            objectName: "progressFill"
            width: parent.width * header.controller.progressValue
            height: parent.height
            color: Theme.ink
            Behavior on width { NumberAnimation { duration: Theme.animationMs } }
        }
    }
}
