import QtQuick
import Korvane.Widgets

// Shown for a question whose content cannot be shown. The exam screen stores the marker as its
// answer when it shows it without a kept answer, so the question counts as answered and the
// student can finish the exam.
Rectangle {
    id: root

    implicitWidth: 480
    implicitHeight: content.implicitHeight + 2 * 18
    radius: Theme.cornerCard
    color: Theme.warningSoft
    border.color: Theme.warningBorder
    Accessible.role: Accessible.AlertMessage
    Accessible.name: qsTr("Question indisponible")
    Accessible.description: message.text

    Row {
        id: content
        x: 18
        y: 18
        width: parent.width - 2 * x
        spacing: Theme.space7

        AppIcon {
            id: mark
            objectName: "warningIcon"
            icon: "alert-square-rounded"
            size: 28
            color: Theme.warningText
        }
        Column {
            width: parent.width - mark.width - parent.spacing
            spacing: Theme.space2

            Text {
                objectName: "title"
                width: parent.width
                text: qsTr("Question indisponible")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLead
                font.bold: true
                color: Theme.warningHeading
                wrapMode: Text.Wrap
            }
            Text {
                id: message
                objectName: "message"
                width: parent.width
                text: qsTr("Le contenu de cette question est invalide. Vous pouvez continuer l'examen.")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                lineHeight: 1.3
                color: Theme.warningInk
                wrapMode: Text.Wrap
            }
        }
    }
}
