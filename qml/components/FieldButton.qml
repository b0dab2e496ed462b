import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// A small icon button beside an input (copy, dial, e-mail, web, show,
// generate, the designer's secret mark), bound to a screen's control; what it does (a FieldAction)
// picks its icon and its shortcut. It stays out of the keyboard's way: Tab
// goes from input to input, a click leaves the focus where it is, and the
// input that has the focus presses it with its shortcut (named in the
// tooltip and the accessible description). A check control makes it a
// toggle.
ToolButton {
    id: button

    required property Control control
    required property int fieldAction
    readonly property bool isToggle: control.kind === Control.Check
    // The keys that press it from its input.
    readonly property string keys: shortcutOf(fieldAction)
    readonly property string tip: control.caption + " (" + keys + ")"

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
        case FieldAction.Secret:
            return "key";
        }
        return "";
    }

    // Presses it as a click does: a toggle flips first.
    function press() {
        if (!visible || !enabled)
            return;
        if (isToggle)
            control.toggle(!control.checked);
        else
            control.tap();
    }

    // The shortcut of an action, as a person reads it.
    function shortcutOf(action: int): string {
        switch (action) {
        case FieldAction.Copy:
            return "Ctrl+Shift+C";
        case FieldAction.Show:
            return "Ctrl+H";
        case FieldAction.Generate:
            return "Ctrl+G";
        case FieldAction.Secret:
            return "Ctrl+K";
        case FieldAction.Dial:
        case FieldAction.Web:
        case FieldAction.Email:
            return "Ctrl+Return";
        }
        return "";
    }

    objectName: control.name
    visible: control.visible
    enabled: control.enabled
    checkable: isToggle
    checked: isToggle && control.checked
    display: AbstractButton.IconOnly
    icon.source: Theme.asset(iconName())
    icon.color: checked ? Theme.emphasis : Theme.secondaryText
    icon.width: 22
    icon.height: 22
    focusPolicy: Qt.NoFocus
    Accessible.name: control.caption
    Accessible.description: keys
    Accessible.role: isToggle ? Accessible.CheckBox : Accessible.Button
    // A screen reader's press or toggle goes where a click goes; left to the
    // button itself, a toggle would flip the mark without telling the screen.
    Accessible.onPressAction: press()
    Accessible.onToggleAction: press()
    ToolTip.visible: hovered
    ToolTip.text: tip
    ToolTip.delay: 600
    onClicked: {
        if (isToggle)
            control.toggle(checked);
        else
            control.tap();
    }
}
