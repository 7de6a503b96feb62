import QtQuick
import QtQuick.Controls.Basic
import Korvane.App

// The screens, as the navigator asks for them. A StackView moves only through its QML methods,
// so this is the one place that calls them; which screen, and how it moves, the navigator decides.
StackView {
    id: stack

    required property QmlNavigator navigator
    // The element shared by two screens flies across while they change.
    required property HeroFlight flight

    readonly property bool _faded: navigator.transition === QmlNavigator.Fade
    readonly property int _operation: navigator.transition === QmlNavigator.None ? StackView.Immediate
                                                                                  : StackView.Transition

    initialItem: StartingScreen {}
    replaceEnter: _faded ? fadeIn : slideIn
    replaceExit: _faded ? fadeOut : slideOut

    Transition {
        id: fadeIn
        PropertyAnimation { property: "opacity"; from: 0; to: 1; duration: stack.navigator.fadeDuration }
    }
    Transition {
        id: fadeOut
        PropertyAnimation { property: "opacity"; from: 1; to: 0; duration: stack.navigator.fadeDuration }
    }
    Transition {
        id: slideIn
        XAnimator { from: stack.width; to: 0; duration: stack.navigator.slideDuration; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideOut
        XAnimator { from: 0; to: -stack.width; duration: stack.navigator.slideDuration; easing.type: Easing.OutCubic }
    }

    Connections {
        target: stack.navigator

        function onPushScreen(view: url, controller: QtObject) {
            const outgoing = stack.currentItem
            const item = stack.push(view, { controller: controller }, stack._operation)
            stack.navigator.adopt(controller, item)
            stack.flight.fly(outgoing, item, stack.mapToItem(stack.flight.parent, 0, 0), stack.navigator.transitionDuration)
        }
        function onReplaceScreen(view: url, controller: QtObject) {
            const outgoing = stack.currentItem
            const item = stack.replace(view, { controller: controller }, stack._operation)
            stack.navigator.adopt(controller, item)
            stack.flight.fly(outgoing, item, stack.mapToItem(stack.flight.parent, 0, 0), stack.navigator.transitionDuration)
        }
        // Every screen goes at once but the one shown, which moves away as a replaced one does.
        function onResetScreens(view: url, controller: QtObject) {
            const outgoing = stack.currentItem
            const item = stack.replace(null, view, { controller: controller }, stack._operation)
            stack.navigator.adopt(controller, item)
            stack.flight.fly(outgoing, item, stack.mapToItem(stack.flight.parent, 0, 0), stack.navigator.transitionDuration)
        }
        // pop(null) would go down to the first screen: name the one beneath.
        function onPopScreen() {
            stack.pop(stack.get(stack.depth - 2), stack._operation)
        }
        function onPopToFirstScreen() {
            stack.pop(null)
        }
    }
}
