import QtQuick
import Korvane.Widgets
import Korvane.Screens.Exam

// Shown instead of the exam when what the server sent cannot be taken: a way back and nothing else.
Rectangle {
    id: invalid

    required property ExamScreenState controller

    color: Theme.pageGrey

    Rectangle {
        id: titleBar

        anchors.left: parent.left
        anchors.right: parent.right
        height: 64
        color: Theme.surface

        KeyboardButton {
            id: back

            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: Theme.space6
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            implicitWidth: 40
            implicitHeight: 40
            FocusRing { controlRadius: Theme.cornerSmall }
            contentItem: AppIcon {
                icon: "arrow-left"
                size: 22
                color: Theme.ink
            }
            Accessible.name: qsTr("Retour")
            Accessible.onPressAction: back.clicked()
            onClicked: invalid.controller.leave()
        }
        Text {
            anchors.left: back.right
            anchors.leftMargin: Theme.space4
            anchors.right: parent.right
            anchors.rightMargin: Theme.space12
            anchors.verticalCenter: parent.verticalCenter
            text: invalid.controller.examTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Bold
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.rule
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(520, parent.width - 48)
        height: column.implicitHeight + 64
        radius: Theme.cornerPanel
        color: Theme.surface
        border.color: Theme.rule

        Column {
            id: column

            anchors.centerIn: parent
            width: parent.width - 64
            spacing: Theme.space7

            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "alert-triangle"
                size: 56
                color: Theme.danger
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Impossible de démarrer cet examen.")
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontHeading
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Les données reçues sont incomplètes. Retournez à l'accueil et réessayez.")
                color: Theme.body
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontControl
                lineHeight: 1.3
            }
            Item { width: 1; height: 6 }
            FilledButton {
                objectName: "backHomeButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Retour à l'accueil")
                onClicked: invalid.controller.leave()
            }
        }
    }
}
