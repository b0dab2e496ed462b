import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// An icon button of the title bar, bound to a screen's button control.
ToolButton {
    id: button

    property Control control: null
    property string iconName

    objectName: control ? control.name : ""
    visible: !!control && control.visible
    enabled: !!control && control.enabled
    display: AbstractButton.IconOnly
    icon.source: Theme.asset(iconName)
    icon.color: "white"
    icon.width: 24
    icon.height: 24
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: control ? control.caption : ""
    Accessible.description: control ? control.spokenState : ""
    ToolTip.visible: hovered && !!control
    ToolTip.text: control ? control.caption : ""
    ToolTip.delay: 600
    onClicked: control.tap()
    // A screen reader's "activate" presses it (Qt 6.4 leaves that to the item).
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    // On the title bar's colour the ring is white.
    FocusRing {
        target: button
        shown: button.activeFocus && button.focusReason !== Qt.MouseFocusReason
        ringColor: "white"
        gap: -4
        cornerRadius: width / 2
    }
}
