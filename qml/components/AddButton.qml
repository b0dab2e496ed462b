import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// The round add button that floats at the foot of a list, bound to a
// screen's button control; Ctrl+N presses it too.
RoundButton {
    id: addButton

    required property Control control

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
    Accessible.role: Accessible.Button
    Accessible.name: control.caption
    Accessible.description: control.spokenState
    ToolTip.visible: hovered
    ToolTip.text: control.caption + " (Ctrl+N)"
    ToolTip.delay: 600
    onClicked: control.tap()
    // A screen reader's "activate" presses it (Qt 6.4 leaves that to the item).
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    // Material draws no focus mark on a round button.
    FocusRing {
        target: addButton
        shown: addButton.activeFocus && addButton.focusReason !== Qt.MouseFocusReason
        anchors.margins: addButton.topInset - gap - border.width
        cornerRadius: (addButton.width - 2 * addButton.topInset) / 2
    }

    FocusBinding {
        control: addButton.control
        item: addButton
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: addButton.control.tap()
    }
}
