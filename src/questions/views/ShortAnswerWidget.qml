import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Questions

// A free-text answer: one line high at first, growing with its content up to six lines, then
// scrolling inside itself. Enter starts a new line. Every edit reports the whole text, untrimmed.
Item {
    id: root

    property storedAnswer answer
    // What a screen reader calls the field: the question it answers. The hint goes in the description.
    property string fieldName: qsTr("Réponse")

    signal answered(string value)

    readonly property int maxLines: 6

    // Set while the field takes a text from the owner, which is no edit of the student's.
    property bool _applying: false
    property bool _shown: false
    // The answer the field stands for: the owner's text as given, or the last one reported.
    // The field can show a given text only in its own form (a "\r\n" as one line break), so
    // the two are compared as given: showing a stored answer never reports it back changed.
    property string _answerText
    // The field's content as typed when it last stood for _answerText: only a change of it is
    // an edit (a change of layout or format is none).
    property string _typed

    implicitWidth: 480
    implicitHeight: frame.height

    // The owner passes back what was reported after every edit; only a different text (changed
    // by other means than this field) replaces the student's text, caret and selection.
    function _show(text) {
        if (_shown && text === _answerText)
            return;
        _shown = true;
        _applying = true;
        field.text = text;
        _answerText = text;
        _typed = QuestionSupport.fieldText(text);
        field.cursorPosition = _typed.length;
        _applying = false;
    }

    Component.onCompleted: _show(answer.textOr(""))
    onAnswerChanged: _show(answer.textOr(""))

    // The height of one laid-out line of the field.
    readonly property real _linePitch: field.lineCount > 0 ? field.contentHeight / field.lineCount : field.font.pixelSize * 1.2

    // The outline stays put while the text scrolls inside it; the room above and below the text
    // is outside the scrolling area, so six whole lines show once it scrolls.
    Rectangle {
        id: frame
        objectName: "fieldBackground"
        width: root.width
        height: scroll.height + 2 * scroll.y
        radius: Theme.controlRadius
        color: Theme.surface
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.accent : Theme.border

        ScrollView {
            id: scroll
            x: 2
            y: 12
            width: parent.width - 2 * x
            height: Math.min(field.implicitHeight, Math.ceil(root._linePitch * root.maxLines))
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            TextArea {
                id: field
                objectName: "answerField"
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                placeholderText: qsTr("Tapez votre réponse ici...")
                placeholderTextColor: Theme.placeholder
                color: Theme.ink
                selectionColor: Theme.textSelection
                selectedTextColor: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontControl
                // Verbatim: no ligature of the font turns "->" into an arrow.
                font.preferShaping: false
                topPadding: 0
                bottomPadding: 0
                leftPadding: Theme.space7
                rightPadding: Theme.space7
                selectByMouse: true
                background: null
                Accessible.name: root.fieldName
                Accessible.description: placeholderText

                // Shift+Enter starts a new line, as Enter does. Tab and Shift+Tab leave the field:
                // a tab character is never part of an answer typed here.
                Keys.onPressed: event => {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ShiftModifier)) {
                        QuestionSupport.breakLine(textDocument, selectionStart, selectionEnd);
                        event.accepted = true;
                    } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                        event.accepted = true;
                        const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier);
                        const next = field.nextItemInFocusChain(forward);
                        if (next && next !== field)
                            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                    }
                }

                // `text` is the field's plain-text form, which is not what was typed.
                onTextChanged: {
                    if (root._applying)
                        return;
                    const typed = QuestionSupport.typedText(textDocument);
                    if (typed === root._typed)
                        return;
                    root._typed = typed;
                    root._answerText = typed;
                    root.answered(typed);
                }
            }
        }
    }
}
