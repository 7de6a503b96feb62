import QtQuick
import Korvane.Widgets
import Korvane.Screens.Exam

// The one forward control: the next question, or on the last one the green finish control,
// which submits at once.
Item {
    id: navigation

    required property ExamScreenState controller

    implicitHeight: 64

    FilledButton {
        objectName: "nextButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !navigation.controller.onLastQuestion
        dark: true
        text: qsTr("Question Suivante")
        onClicked: navigation.controller.goToNextQuestion()
    }

    KeyboardButton {
        id: finish

        objectName: "finishButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: navigation.controller.onLastQuestion
        // While the hand-in runs it keeps the focus it has, drawn and acting as disabled: a
        // disabled control drops the focus to the exam's pane, which a screen reader then reads out
        // whole before the dialog that follows takes the focus.
        readonly property bool available: navigation.controller.mayHandIn
        enabled: finish.available || finish.activeFocus
        text: qsTr("Terminer l'Examen")
        Accessible.name: text
        Accessible.onPressAction: if (finish.available) finish.clicked()
        implicitHeight: 44
        leftPadding: Theme.space9
        rightPadding: Theme.space9
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        onClicked: if (finish.available) navigation.controller.submitExam()

        FocusRing { controlRadius: Theme.controlRadius }

        contentItem: Row {
            spacing: Theme.space4

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "check"
                size: 18
                color: finish.available ? Theme.onDark : Theme.disabledText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: finish.text
                color: finish.available ? Theme.onDark : Theme.disabledText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontControl
                font.weight: Font.DemiBold
            }
        }
        background: Rectangle {
            radius: Theme.controlRadius
            color: !finish.available ? Theme.disabledFill : finish.down ? Theme.successStrong : Theme.success
        }
    }
}
