import QtQuick
import QtQuick.Controls
import Korvane.App
import Korvane.Screens
import Korvane.Widgets

// The client's one window. It opens hidden: the start-up code sizes and frames it first.
ApplicationWindow {
    id: window

    required property QmlNavigator navigator
    required property QmlDialogPresenter dialogs
    required property QmlMessageBar messages
    property int fadeDuration: 1500

    title: "Korvane - Student Hub"
    width: 1200
    height: 800
    visible: false
    color: Theme.surface
    font.family: Theme.fontFamily

    StackView {
        id: screens

        objectName: "screens"
        readonly property int slide: 0
        readonly property int fade: 1
        readonly property int none: 2

        function operation(transition) {
            return transition === none ? StackView.Immediate : undefined
        }

        function useTransitions(transition) {
            const faded = transition === fade
            replaceEnter = faded ? fadeIn : slideIn
            replaceExit = faded ? fadeOut : slideOut
        }

        function durationOf(transition) {
            return transition === fade ? window.fadeDuration : transition === slide ? 250 : 0
        }

        function flyShared(outgoing, incoming, transition) {
            heroFlight.fly(outgoing, incoming, screens.mapToItem(window.contentItem, 0, 0), durationOf(transition))
        }

        function adopt(item, controller) {
            if (item && controller)
                window.navigator.adopt(controller, item)
        }

        anchors.fill: parent
        initialItem: StartingScreen {}

        Transition {
            id: fadeIn
            PropertyAnimation { property: "opacity"; from: 0; to: 1; duration: window.fadeDuration }
        }
        Transition {
            id: fadeOut
            PropertyAnimation { property: "opacity"; from: 1; to: 0; duration: window.fadeDuration }
        }
        Transition {
            id: slideIn
            XAnimator { from: screens.width; to: 0; duration: 250; easing.type: Easing.OutCubic }
        }
        Transition {
            id: slideOut
            XAnimator { from: 0; to: -screens.width; duration: 250; easing.type: Easing.OutCubic }
        }
    }

    Connections {
        target: window.navigator

        function onPushScreen(view, controller, transition) {
            const outgoing = screens.currentItem
            const operation = screens.operation(transition)
            const item = operation === undefined ? screens.push(view, { controller: controller })
                                                 : screens.push(view, { controller: controller }, operation)
            screens.adopt(item, controller)
            screens.flyShared(outgoing, item, transition)
        }
        function onReplaceScreen(view, controller, transition) {
            screens.useTransitions(transition)
            const outgoing = screens.currentItem
            const operation = screens.operation(transition)
            const item = operation === undefined ? screens.replace(view, { controller: controller })
                                                 : screens.replace(view, { controller: controller }, operation)
            screens.adopt(item, controller)
            screens.flyShared(outgoing, item, transition)
        }
        function onResetScreens(view, controller, transition) {
            screens.useTransitions(transition)
            screens.clear(StackView.Immediate)
            const item = screens.push(view, { controller: controller }, StackView.Immediate)
            screens.adopt(item, controller)
        }
        function onPopScreen(transition) {
            const operation = screens.operation(transition)
            // pop(null, operation) would go down to the first screen: name the one beneath.
            if (operation === undefined)
                screens.pop()
            else
                screens.pop(screens.get(screens.depth - 2), operation)
        }
        function onPopToFirstScreen() {
            screens.pop(null)
        }
    }

    HeroFlight {
        id: heroFlight

        objectName: "heroFlight"
        z: 50
    }

    MessageBarView {
        id: messageBar

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        z: 100
    }

    Connections {
        target: window.messages
        function onShowMessage(text, kind, durationMs) {
            messageBar.present(text, kind, durationMs)
        }
    }

    Component {
        id: guidelinesDialog
        ExamGuidelinesDialog {}
    }

    Component {
        id: forcedUpdateDialog
        ForcedUpdateDialog {}
    }

    Component {
        id: standardDialog
        StandardAlertDialog {}
    }

    Component {
        id: desktopDialog
        DesktopAlertDialog {
            objectName: "alertDialog"
            anchors.centerIn: parent
            modal: true
        }
    }

    Connections {
        target: window.dialogs

        property var openDialogs: []

        function track(dialog) {
            openDialogs.push(dialog)
        }

        function forget(dialog) {
            openDialogs = openDialogs.filter(open => open !== dialog)
            dialog.destroy()
        }

        function onCloseAllDialogs() {
            for (const dialog of openDialogs.slice())
                dialog.close()
        }

        // The rules dialog brings its own state; it goes back to the presenter when closed.
        function onOpenGuidelines(state) {
            const dialog = guidelinesDialog.createObject(window.contentItem, {
                controller: state, release: () => window.dialogs.releaseGuidelines(state)
            })
            track(dialog)
            dialog.closed.connect(() => {
                openDialogs = openDialogs.filter(open => open !== dialog)
                dialog.destroy()
            })
            dialog.open()
        }

        // Not tracked: closing every dialog on the way to the hub must leave this one open.
        function onOpenForcedUpdate(state) {
            Qt.callLater(() => forcedUpdateDialog.createObject(window.contentItem, { controller: state }).open())
        }

        function onOpenDialog(id, spec) {
            if (spec.look === "standard")
                openStandard(id, spec)
            else
                openDesktop(id, spec)
        }

        function openStandard(id, spec) {
            const dialog = standardDialog.createObject(window.contentItem, { dialogId: id, spec: spec })
            track(dialog)
            dialog.finished.connect((dialogId, actionId) => {
                window.dialogs.finish(dialogId, actionId)
                forget(dialog)
            })
            dialog.open()
        }

        // The application's own dialog never closes by itself: an action closes it here.
        function openDesktop(id, spec) {
            const dialog = desktopDialog.createObject(window.contentItem, {
                title: spec.title, message: spec.message, icon: spec.icon, accentColor: spec.accent,
                actions: spec.actions, dismissible: spec.dismissible
            })
            track(dialog)
            let chosen = ""
            const closeWith = actionId => {
                chosen = actionId
                dialog.close()
            }
            // A checked dialog stays as it is until its controller agrees to close it.
            const closeWhenAgreed = (closedId, actionId) => {
                if (closedId === id)
                    closeWith(actionId)
            }
            if (spec.checked)
                window.dialogs.closeDialog.connect(closeWhenAgreed)
            dialog.actionTriggered.connect(actionId => {
                if (spec.checked)
                    window.dialogs.act(id, actionId)
                else
                    closeWith(actionId)
            })
            dialog.closed.connect(() => {
                if (spec.checked)
                    window.dialogs.closeDialog.disconnect(closeWhenAgreed)
                window.dialogs.finish(id, chosen)
                forget(dialog)
            })
            dialog.open()
        }
    }
}
