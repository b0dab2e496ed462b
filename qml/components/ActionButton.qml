import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A text button bound to a screen's button control; its caption comes from
// the control, so a screen can relabel it ("Save" / "Update").
Button {
    id: button

    required property var control

    objectName: control.name
    text: control.caption
    visible: control.visible
    enabled: control.enabled
    focusPolicy: Qt.StrongFocus
    Accessible.name: control.caption
    onClicked: control.tap()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Component.onCompleted: {
        if (control.focused)
            forceActiveFocus();
    }

    Connections {
        function onFocusRequested() {
            button.forceActiveFocus();
        }

        target: button.control
    }
}
