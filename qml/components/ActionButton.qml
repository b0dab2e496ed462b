import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// A text button bound to a screen's button control; its caption comes from
// the control, so a screen can relabel it ("Save" / "Update").
Button {
    id: button

    required property Control control

    objectName: control.name
    text: control.caption
    visible: control.visible
    enabled: control.enabled
    focusPolicy: Qt.StrongFocus
    // Highlighted, it is filled with the accent under white text, whatever
    // the lighter accent Material's own controls take in the dark theme.
    Material.accent: Theme.accent
    Accessible.role: Accessible.Button
    Accessible.name: control.caption
    Accessible.description: control.spokenState
    onClicked: control.tap()
    // A screen reader's "activate" presses it (Qt 6.4 leaves that to the item).
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        target: button
        shown: button.activeFocus && button.focusReason !== Qt.MouseFocusReason
        // The button's own shape lies inside its insets.
        anchors.topMargin: button.topInset - gap - border.width
        anchors.bottomMargin: button.bottomInset - gap - border.width
        cornerRadius: 4
    }

    FocusBinding {
        control: button.control
        item: button
    }
}
