import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A small icon button beside an input (copy, dial, e-mail, web, show),
// bound to a screen's control. A check control makes it a toggle.
ToolButton {
    id: button

    required property var control
    property string iconName
    property string checkedIconName: iconName
    readonly property bool isToggle: control.kind === "check"

    objectName: control.name
    visible: control.visible
    enabled: control.enabled
    checkable: isToggle
    checked: isToggle && control.checked
    display: AbstractButton.IconOnly
    icon.source: Theme.asset(checked ? checkedIconName : iconName)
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

    // Return and Enter press the button as Space does: a toggle flips first.
    function press() {
        if (isToggle)
            toggle();
        clicked();
    }
}
