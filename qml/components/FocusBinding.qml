import QtQuick
import Tavrel.Screens

// Keeps a screen's control and the item that shows it agreed on the keyboard
// focus: the item takes the focus when the view opens on the control that
// has it and whenever the screen asks, and the screen hears when the user
// moves the focus to the item. An item that must do more than take the focus
// (a long text opens for editing first) sets `custom` and handles
// `requested`.
QtObject {
    id: binding

    required property Control control
    required property Item item
    property bool custom: false

    signal requested

    function take() {
        if (custom)
            requested();
        else
            item.forceActiveFocus();
    }

    property Connections fromScreen: Connections {
        function onFocusRequested() {
            binding.take();
        }

        target: binding.control
    }

    property Connections fromItem: Connections {
        function onActiveFocusChanged() {
            if (binding.item.activeFocus)
                binding.control.noteFocus();
        }

        target: binding.item
    }

    Component.onCompleted: {
        if (control.focused)
            take();
    }
}
