import QtQuick
import QtQuick.Controls
import Korvane.Widgets

// The one forward control: the next question, or on the last one the green finish control,
// which submits at once.
Item {
    id: navigation

    required property QtObject controller

    implicitHeight: 64

    FilledButton {
        objectName: "nextButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !navigation.controller.onLastQuestion
        dark: true
        text: "Question Suivante"
        onClicked: navigation.controller.goToNextQuestion()
    }

    Button {
        id: finish

        objectName: "finishButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: navigation.controller.onLastQuestion
        enabled: !navigation.controller.isSubmitting
        focusPolicy: Qt.NoFocus
        text: "Terminer l'Examen"
        Accessible.name: text
        implicitHeight: 44
        implicitWidth: finishRow.implicitWidth + 36
        onClicked: navigation.controller.submitExam()

        contentItem: Item {
            Row {
                id: finishRow
                anchors.centerIn: parent
                spacing: 8

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "check"
                    size: 18
                    color: "white"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: finish.text
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
            }
        }
        background: Rectangle {
            radius: Theme.controlRadius
            color: finish.down ? "#05603A" : "#079455"
            opacity: finish.enabled ? 1 : 0.5
        }
    }
}
