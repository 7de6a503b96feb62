import QtQuick
import QtQuick.Controls.Basic

// A button the keyboard reaches with Tab and presses with Space, Return or Enter. A click never
// takes the focus (a text field keeps it), and a key held down presses once: its repeats, and a
// press that began before this button had the focus, press nothing.
Button {
    id: button

    focusPolicy: Qt.TabFocus

    function _activation(key: int): bool {
        return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter;
    }

    Keys.onPressed: event => {
        if (!button._activation(event.key))
            return;
        if (event.isAutoRepeat) {
            event.accepted = true;
            return;
        }
        // The toolkit presses on Space itself, and clicks when it is released.
        if (event.key !== Qt.Key_Space) {
            event.accepted = true;
            if (button.enabled)
                button.clicked();
        }
    }
    Keys.onReleased: event => {
        if (event.isAutoRepeat && button._activation(event.key))
            event.accepted = true;
    }
}
