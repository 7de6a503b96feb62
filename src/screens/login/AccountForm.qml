import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvane.Widgets

// The layout the sign-in and registration screens share: heading, fields, main button, link.
// Each screen connects it to its own controller.
Rectangle {
    id: form

    property string heading
    property string subtitle
    property string actionLabel
    property string linkLabel
    property bool withName: false
    property bool busy: false

    signal nameEdited(string text)
    signal emailEdited(string text)
    signal passwordEdited(string text)
    signal submitted
    signal linkClicked

    color: Theme.pageGrey
    // A screen reader says the screen's title as the focus enters it, on the first field.
    Accessible.role: Accessible.Pane
    Accessible.name: form.heading
    Accessible.description: form.subtitle
    StackView.onActivated: focusOnOpen.restart()

    // The stack view settles the focus once the screen is in: the first control takes it after.
    Timer {
        id: focusOnOpen
        interval: 0
        onTriggered: (form.withName ? nameField : emailField).forceActiveFocus()
    }

    DraggableWindow {
        id: frame

        anchors.fill: parent
        title: qsTr("Korvane - Student Hub")
        backgroundColor: form.color
        showLogo: true
        heroLogo: true

        Item {}
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: frame.titleBar.height / 2
        width: Math.min(400, form.width - 48)
        spacing: Theme.space7
        // Return presses the main button as Space does. The button leaves Return to its parent
        // (here) unless it takes the key itself; a held key presses once.
        Keys.onReturnPressed: event => {
            event.accepted = submitButton.activeFocus
            if (event.accepted && !event.isAutoRepeat && submitButton.enabled)
                submitButton.clicked()
        }

        // The logo's own corners are rounded and its background is clear, so it needs no mask.
        // It and the heading lie on the path of the splash's logo flying into the bar: they
        // appear once it has landed.
        Image {
            objectName: "formLogo"
            property bool heroWaits: true
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 64
            Layout.preferredWidth: 64 * 770 / 280
            source: "qrc:/assets/images/dastrel_logo.png"
            sourceSize.height: 128
            fillMode: Image.PreserveAspectFit
            smooth: true
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Korvane - Student Hub")
        }
        Text {
            objectName: "heading"
            property bool heroWaits: true
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space4
            text: form.heading
            color: Theme.ink
            font.pixelSize: Theme.fontDisplay
            font.weight: Font.Bold
        }
        Text {
            objectName: "subtitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Theme.space5
            text: form.subtitle
            color: Theme.muted
            font.pixelSize: Theme.fontBody
        }

        InputField {
            id: nameField
            objectName: "nameField"
            visible: form.withName
            Layout.fillWidth: true
            label: qsTr("Nom Complet")
            icon: "user"
            onTextChanged: form.nameEdited(text)
        }
        InputField {
            id: emailField
            objectName: "emailField"
            Layout.fillWidth: true
            label: qsTr("Email")
            icon: "mail"
            onTextChanged: form.emailEdited(text)
        }
        InputField {
            objectName: "passwordField"
            Layout.fillWidth: true
            label: qsTr("Mot de passe")
            icon: "circle-key"
            echoMode: TextInput.Password
            passwordCharacter: "•"
            onTextChanged: form.passwordEdited(text)
        }

        FilledButton {
            id: submitButton
            objectName: "submitButton"
            Layout.fillWidth: true
            Layout.topMargin: Theme.space3
            implicitHeight: 48
            dark: true
            // Outside the exam the form is sent from the keyboard too: Tab, then Space.
            focusPolicy: Qt.TabFocus
            busy: form.busy
            text: form.actionLabel
            onClicked: form.submitted()
        }

        Button {
            id: linkButton
            objectName: "linkButton"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            focusPolicy: Qt.TabFocus
            text: form.linkLabel
            Accessible.name: form.linkLabel
            Accessible.onPressAction: form.linkClicked()
            onClicked: form.linkClicked()
            FocusRing { controlRadius: Theme.cornerSmall }
            // Return presses it as Space does; a held key presses once.
            Keys.onReturnPressed: event => {
                if (!event.isAutoRepeat) linkButton.clicked()
            }
            contentItem: Text {
                text: form.linkLabel
                color: Theme.accent
                font.pixelSize: Theme.fontBody
                font.weight: Font.Medium
            }
            background: Item {}
        }
    }
}
