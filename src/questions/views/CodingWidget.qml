pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets
import Korvane.Questions

// A code editor: the starting code or the stored answer, numbered lines, and the language as a
// label only (no highlighting or completion). Every edit reports the whole text.
CodePanel {
    id: root

    property string startingCode
    property string language
    property storedAnswer answer
    // The question the code answers, told after the language by a screen reader.
    property string fieldName

    signal answered(string value)

    readonly property int lineCount: _lineTops.length
    readonly property real lineHeight: 1.5
    // One level of indentation, as the template shows it.
    readonly property int indentWidth: QuestionSupport.indentWidth(startingCode)

    Accessible.role: Accessible.Grouping
    Accessible.name: QuestionSupport.languageBadge(language)

    // Set while the field takes a text from the owner, which is no edit of the student's.
    property bool _applying: false
    property bool _shown: false
    // The answer the field stands for, and the field's content as typed when it last did: see
    // ShortAnswerWidget, the field shows a given text only in its own form.
    property string _answerText
    property string _typed
    // Where each line's first row stands in the field, from its layout. Replaced only when a
    // top moves: typing inside a line then leaves the gutter's numbers alone, instead of placing
    // each of them again at every key.
    property list<real> _lineTops: [0]

    function _placeNumbers() {
        const tops = QuestionSupport.lineTops(field.textDocument);
        const old = _lineTops;
        let same = tops.length === old.length;
        for (let i = 0; same && i < tops.length; ++i)
            same = tops[i] === old[i];
        if (!same)
            _lineTops = tops;
    }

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

    // The exam screen stores the starting code as the answer before it shows a code question
    // without one; the fallback covers a stored value that is not text.
    Component.onCompleted: _show(answer.textOr(startingCode))
    onAnswerChanged: _show(answer.textOr(startingCode))

    strip: [
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space3
            Repeater {
                model: [Theme.codeDotClose, Theme.codeDotMinimise, Theme.codeDotZoom]
                delegate: Rectangle {
                    required property color modelData
                    width: 10
                    height: 10
                    radius: width / 2
                    color: modelData
                }
            }
        },
        Item {
            width: 6
            height: 1
        },
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: badge.implicitWidth + 16
            height: 22
            radius: Theme.cornerBadge
            color: root.ruleColour

            Text {
                id: badge
                objectName: "languageBadge"
                anchors.centerIn: parent
                text: QuestionSupport.languageBadge(root.language)
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontTag
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: Theme.codeLabel
            }
        }
    ]

    stripEnd: AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        icon: "code"
        size: 18
        color: Theme.codeMuted
    }

    Item {
        id: editor
        width: root.width
        height: Math.max(field.implicitHeight, 3 * 20) + 2 * 14

        // An editor shows the focus however it came, as a text field does, around the field
        // itself: the part a screen reader knows as the editor. The ring keeps clear of the code
        // and the caret, as a text field's border does.
        Item {
            id: fieldFrame
            anchors.fill: field
            anchors.margins: -Theme.space3
        }
        FocusRing {
            control: fieldFrame
            controlRadius: Theme.cornerSmall
            shown: field.activeFocus
        }

        Item {
            id: gutter
            objectName: "gutter"
            width: 52
            height: parent.height

            Repeater {
                model: root.lineCount
                delegate: Text {
                    required property int index
                    objectName: "lineNumber" + (index + 1)
                    // Beside the first row of its line, wrapped rows included.
                    y: field.y + field.topPadding + (root._lineTops[index] ?? 0)
                    width: gutter.width - 14
                    horizontalAlignment: Text.AlignRight
                    text: index + 1
                    font.family: root.codeFont
                    font.pixelSize: Theme.fontLabel
                    lineHeight: root.lineHeight
                    color: root.gutterText
                }
            }
        }
        Rectangle {
            x: gutter.width
            width: 1
            height: parent.height
            color: root.ruleColour
        }

        TextArea {
            id: field
            objectName: "codeField"
            x: gutter.width + 1 + 14
            y: 14
            width: parent.width - x - 16
            // The whole editing area, not only its lines, so a click below the code lands in it.
            height: parent.height - 2 * y
            padding: 0
            background: null
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.family: root.codeFont
            font.pixelSize: Theme.fontLabel
            // Verbatim: no ligature of the font turns "->" into an arrow.
            font.preferShaping: false
            color: root.codeText
            selectionColor: Theme.codeSelection
            selectedTextColor: Theme.onDark
            selectByMouse: true
            persistentSelection: false
            Accessible.name: root.fieldName.length > 0
                             ? qsTr("Code %1, %2").arg(QuestionSupport.languageBadge(root.language)).arg(root.fieldName)
                             : qsTr("Code %1").arg(QuestionSupport.languageBadge(root.language))

            cursorDelegate: Rectangle {
                objectName: "caret"
                width: 2
                color: Theme.codeCaret
                visible: field.cursorVisible
            }

            // Set by Escape: the next Tab or Shift+Tab leaves the editor instead of indenting.
            property bool _leaving: false

            onActiveFocusChanged: _leaving = false
            // A new width or a row more or less moves the lines below.
            onWidthChanged: root._placeNumbers()
            onContentHeightChanged: root._placeNumbers()
            Accessible.description: qsTr("Tab indente. Échap puis Tab pour quitter l'éditeur.")

            // Shift+Enter starts a new line, as Enter does. Tab indents the lines of the caret or
            // the selection with the template's indentation, Shift+Tab takes one level off.
            Keys.onPressed: event => {
                const tab = event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab;
                const backward = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier);
                if (event.key === Qt.Key_Escape) {
                    field._leaving = true;
                    event.accepted = true;
                    return;
                }
                // Shift pressed on its way to Shift+Tab keeps the editor leaving.
                if ([Qt.Key_Shift, Qt.Key_Control, Qt.Key_Alt, Qt.Key_Meta].includes(event.key))
                    return;
                const leaving = field._leaving;
                field._leaving = false;
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ShiftModifier)) {
                    QuestionSupport.breakLine(textDocument, selectionStart, selectionEnd);
                    event.accepted = true;
                } else if (tab && leaving) {
                    event.accepted = true;
                    const next = field.nextItemInFocusChain(!backward);
                    if (next && next !== field)
                        next.forceActiveFocus(backward ? Qt.BacktabFocusReason : Qt.TabFocusReason);
                } else if (tab) {
                    event.accepted = true;
                    if (backward)
                        QuestionSupport.outdentLines(textDocument, selectionStart, selectionEnd, root.indentWidth);
                    else
                        QuestionSupport.indentLines(textDocument, selectionStart, selectionEnd, root.indentWidth);
                }
            }

            // `text` is the field's plain-text form, which is not what was typed.
            onTextChanged: {
                const typed = root._applying ? root._typed : QuestionSupport.typedText(textDocument);
                if (typed !== root._typed) {
                    root._typed = typed;
                    root._answerText = typed;
                    root.answered(typed);
                }
                // The numbers stand beside their lines because both use the same spacing.
                QuestionSupport.spaceLines(textDocument, root.lineHeight);
                root._placeNumbers();
            }
        }
    }
}
