import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The round add button that floats at the foot of a list, bound to a
// screen's button control; Ctrl+N presses it too.
RoundButton {
    id: addButton

    required property var control

    objectName: control.name
    width: 64
    height: 64
    highlighted: true
    enabled: control.enabled
    visible: control.visible
    icon.source: Theme.asset("add")
    icon.color: "white"
    icon.width: 28
    icon.height: 28
    focusPolicy: Qt.StrongFocus
    Material.accent: Theme.accent
    Accessible.name: control.caption
    ToolTip.visible: hovered
    ToolTip.text: control.caption + " (Ctrl+N)"
    ToolTip.delay: 600
    onClicked: control.tap()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Component.onCompleted: {
        if (control.focused)
            forceActiveFocus();
    }

    // Material draws no focus mark on a round button; Tab should show
    // where it landed.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Theme.primary
        visible: addButton.activeFocus
    }

    Connections {
        function onFocusRequested() {
            addButton.forceActiveFocus();
        }

        target: addButton.control
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: addButton.control.tap()
    }
}
