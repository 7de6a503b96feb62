import QtQuick
import QtQuick.Templates as T

// One choice of a choice question, as a student taps it and as assistive technologies see it: a
// radio button, checked when chosen, named by its label. The question's view draws the card.
T.RadioButton {
    id: card

    required property string choiceText
    required property string label
    required property bool chosen
    required property int index

    objectName: "choice" + index
    // The exam screen forbids keyboard activation of buttons: choices are tapped.
    focusPolicy: Qt.NoFocus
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
}
