import QtQuick
import QtQuick.Templates as T

// One choice of a choice question, as a student taps it and as assistive technologies see it: a
// radio button, checked when chosen, named by its label. The question's view draws the card.
// The keyboard reaches it with Tab (a click leaves the focus where it is), chooses it with Space,
// Return or Enter, and moves between the cards of its question with the arrows, which choose
// nothing: an answer is recorded only when the student says so. The arrows stop at the ends.
T.RadioButton {
    id: card

    required property string choiceText
    required property string label
    required property bool chosen
    required property int index

    objectName: "choice" + index
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    // Sized as the style's plain button is: the template alone has no implicit size.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    checked: chosen
    Accessible.name: label
    // Checked reaches the screen reader as a state; the description says it in the exam's language.
    Accessible.description: chosen ? qsTr("sélectionné") : ""
    // The toolkit's own press and toggle actions click nothing.
    Accessible.onPressAction: card.clicked()
    Accessible.onToggleAction: card.clicked()

    // The card before or after this one in the focus chain, when it is a card of the same question.
    function _neighbour(forward: bool): Item {
        const next = card.nextItemInFocusChain(forward);
        return next && next !== card && next.parent === card.parent && next instanceof T.RadioButton ? next : null;
    }

    Keys.onPressed: event => {
        const activation = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
        if (activation && event.isAutoRepeat) {
            // A key held down chooses once.
            event.accepted = true;
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true;
            card.clicked();
        } else if ([Qt.Key_Up, Qt.Key_Left, Qt.Key_Down, Qt.Key_Right].includes(event.key)) {
            event.accepted = true;
            const next = card._neighbour(event.key === Qt.Key_Down || event.key === Qt.Key_Right);
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason);
        }
    }
    Keys.onReleased: event => {
        if (event.isAutoRepeat && event.key === Qt.Key_Space)
            event.accepted = true;
    }
}
