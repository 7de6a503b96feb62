import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvane.Widgets

// The application's alert dialog: a dark header with the title, the message beside an icon in
// the accent colour, and the caller's actions at the right. Choosing an action only reports its
// id; the caller closes the dialog when it has done its work.
Popup {
    id: root

    property string title
    property string message
    property string icon
    // What the dialog is about: its icon and badge take the theme's colour of it, unless a window
    // that shows the dialog on its own gives another.
    property int tone: DialogTone.Information
    property color accentColor: Theme.dialogToneColor(tone)
    // Each action: { id, label, style: "filled" | "outlined" | "text", color (optional) }.
    property var actions: []
    property bool dismissible: true

    signal actionTriggered(string id)

    // What the dialog presenter that made this dialog listens to; none when it is shown on its own.
    property DialogReport report: null
    onActionTriggered: actionId => {
        if (root.report)
            root.report.actionTriggered(actionId);
    }

    readonly property color _neutral: Theme.ink
    // Where the keyboard was when the dialog opened, to go back to when it closes.
    property Item _focusBefore: null

    // The action that ends or leaves nothing: the first one not filled ("Annuler" beside
    // "Quitter"), or the first when all are.
    function _safestAction(): Item {
        for (let i = 0; i < root.actions.length; ++i) {
            if ((root.actions[i].style || "filled") !== "filled")
                return actionButtons.itemAt(i);
        }
        return actionButtons.itemAt(0);
    }

    // The keyboard goes into the dialog on its safest action, and Tab cycles inside it while it
    // is open. Its buttons press only on a key pressed after they took the focus.
    onAboutToShow: {
        const window = root.parent ? root.parent.Window.window : null;
        const focused = window ? window.activeFocusItem : null;
        root._focusBefore = focused && focused !== root.contentItem.parent ? focused : null;
    }
    onOpened: {
        const action = root._safestAction();
        if (action)
            action.forceActiveFocus(Qt.PopupFocusReason);
    }
    onClosed: {
        if (root._focusBefore && root._focusBefore.visible)
            root._focusBefore.forceActiveFocus(Qt.PopupFocusReason);
        root._focusBefore = null;
        if (root.report)
            root.report.closed();
    }

    modal: true
    // A screen reader announces the dialog by this name and description as the focus enters it. A
    // popup has no item of its own to carry them in QML: they go on the item that draws it. The
    // message's line breaks are for the eye: read out, it is one line.
    Component.onCompleted: {
        const item = root.contentItem.parent
        item.Accessible.role = Accessible.Dialog
        item.Accessible.name = Qt.binding(() => root.title)
        item.Accessible.description = Qt.binding(() => root.message.replace(/\s*\n\s*/g, " "))
    }
    focus: true
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    padding: 0

    T.Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    // A border stands in for a shadow: shader effects draw nothing on the software renderer.
    background: Rectangle {
        radius: Theme.cornerDialog
        color: Theme.surface
        border.width: 1
        border.color: Theme.dialogOutline
    }

    // The popup's one child, which it takes its size from. Declared as a child rather than as the
    // deferred content item: the content exists at once, laid out at the dialog's width.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Rounded at the top inside the outline: the software renderer clips children to their
        // bounds only, so the band draws its own corners and squares its bottom with a second fill.
        Rectangle {
            objectName: "header"
            Layout.fillWidth: true
            Layout.margins: 1
            Layout.bottomMargin: 0
            implicitHeight: titleText.implicitHeight + 36
            radius: Theme.cornerDialog - 1
            color: root._neutral

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }

            Text {
                id: titleText
                objectName: "title"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: Theme.space12
                anchors.rightMargin: Theme.space12
                text: root.title
                textFormat: Text.PlainText
                color: Theme.onDark
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontHeading
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space12
            Layout.rightMargin: Theme.space12
            Layout.topMargin: Theme.space11
            spacing: Theme.space7

            Rectangle {
                objectName: "badge"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: Theme.controlRadius
                color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.08)
                border.width: 1
                border.color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.32)

                AppIcon {
                    objectName: "icon"
                    anchors.centerIn: parent
                    icon: root.icon
                    size: 20
                    color: root.accentColor
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.title
                }
            }

            Text {
                objectName: "message"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                // The first line sits level with the middle of the badge.
                topPadding: Theme.space4
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.body
                font.pixelSize: Theme.fontBody
                lineHeight: 1.3
                Accessible.role: Accessible.StaticText
                Accessible.name: root.message.replace(/\s*\n\s*/g, " ")
            }
        }

        RowLayout {
            objectName: "actions"
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.space12
            Layout.topMargin: Theme.space11
            spacing: Theme.space5

            Repeater {
                id: actionButtons

                model: root.actions

                delegate: AlertActionButton {
                    required property var modelData

                    objectName: "action_" + modelData.id
                    kind: modelData.style || "filled"
                    tint: modelData.color || root._neutral
                    text: modelData.label
                    Accessible.name: modelData.label
                    // Qt 6.4's qmllint does not see the document's ids from a signal handler of a
                    // delegate with required properties; the engine does.
                    onClicked: root.actionTriggered(modelData.id) // qmllint disable unqualified
                }
            }
        }
    }
}
