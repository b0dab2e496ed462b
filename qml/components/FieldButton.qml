import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// A small icon button beside an input (copy, dial, e-mail, web, show),
// bound to a screen's control; what it does (a FieldAction) picks its icon.
// A check control makes it a toggle.
ToolButton {
    id: button

    required property Control control
    required property int fieldAction
    readonly property bool isToggle: control.kind === Control.Check

    function iconName() {
        switch (fieldAction) {
        case FieldAction.Copy:
            return "copy";
        case FieldAction.Dial:
            return "phone";
        case FieldAction.Web:
            return "open";
        case FieldAction.Email:
            return "email";
        case FieldAction.Generate:
            return "generate";
        case FieldAction.Show:
            return checked ? "visibility_off" : "visibility";
        }
        return "";
    }

    // Return and Enter press the button as Space does: a toggle flips first.
    function press() {
        if (isToggle)
            toggle();
        clicked();
    }

    objectName: control.name
    visible: control.visible
    enabled: control.enabled
    checkable: isToggle
    checked: isToggle && control.checked
    display: AbstractButton.IconOnly
    icon.source: Theme.asset(iconName())
    icon.color: checked ? Theme.accent : Theme.secondaryText
    icon.width: 22
    icon.height: 22
    focusPolicy: Qt.StrongFocus
    Accessible.name: control.caption
    Accessible.role: isToggle ? Accessible.CheckBox : Accessible.Button
    ToolTip.visible: hovered
    ToolTip.text: control.caption
    ToolTip.delay: 600
    onClicked: {
        if (isToggle)
            control.toggle(checked);
        else
            control.tap();
    }
    Keys.onReturnPressed: press()
    Keys.onEnterPressed: press()

    FocusRing {
        target: button
        shown: button.activeFocus && button.focusReason !== Qt.MouseFocusReason
        gap: -4
        cornerRadius: width / 2
    }
}
