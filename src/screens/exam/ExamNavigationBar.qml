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
        enabled: navigation.controller.mayHandIn
        text: qsTr("Terminer l'Examen")
        Accessible.name: text
        Accessible.onPressAction: if (finish.enabled) finish.clicked()
        implicitHeight: 44
        leftPadding: 18
        rightPadding: 18
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        onClicked: navigation.controller.submitExam()

        FocusRing { controlRadius: Theme.controlRadius }

        contentItem: Row {
            spacing: 8

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "check"
                size: 18
                color: finish.enabled ? Theme.onDark : Theme.disabledText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: finish.text
                color: finish.enabled ? Theme.onDark : Theme.disabledText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontControl
                font.weight: Font.DemiBold
            }
        }
        background: Rectangle {
            radius: Theme.controlRadius
            color: !finish.enabled ? Theme.disabledFill : finish.down ? Theme.successStrong : Theme.success
        }
    }
}
