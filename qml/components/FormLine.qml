pragma ComponentBehavior: Bound
import QtQuick
import Tavrel.Screens

// A one-line entry of an editor's form: the input, and beside it the
// entry's buttons (show, copy, dial, web, e-mail, generate), which the
// input presses with their shortcuts while it has the focus: Ctrl+Shift+C
// copies, Ctrl+H shows or hides, Ctrl+G generates, Ctrl+K marks a template's
// field secret, Ctrl+Return opens, calls or writes.
LabelledInput {
    id: line

    required property FormScreen screen
    // The entry as the screen describes it (its input kind, whether it is a
    // secret, its buttons).
    required property var entry

    // The button of the entry that does one of `actions`, or null.
    function buttonFor(actions: var): FieldButton {
        for (let i = 0; i < buttons.count; ++i) {
            const b = buttons.itemAt(i) as FieldButton;
            if (b && actions.indexOf(b.fieldAction) >= 0)
                return b;
        }
        return null;
    }

    inputKind: entry.input
    secret: entry.secret
    strength: entry.strength !== "" ? screen.control(entry.strength) : null
    onKeyPressed: event => {
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0;
        const shift = (event.modifiers & Qt.ShiftModifier) !== 0;
        if (!ctrl)
            return;
        let target = null;
        if (event.key === Qt.Key_C && shift)
            target = buttonFor([FieldAction.Copy]);
        else if (event.key === Qt.Key_H && !shift)
            target = buttonFor([FieldAction.Show]);
        else if (event.key === Qt.Key_G && !shift)
            target = buttonFor([FieldAction.Generate]);
        else if (event.key === Qt.Key_K && !shift)
            target = buttonFor([FieldAction.Secret]);
        else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !shift)
            target = buttonFor([FieldAction.Web, FieldAction.Dial, FieldAction.Email]);
        if (target) {
            target.press();
            event.accepted = true;
        }
    }

    Repeater {
        id: buttons

        model: line.entry.buttons

        delegate: FieldButton {
            required property var modelData

            control: line.screen.control(modelData.name)
            fieldAction: modelData.action
        }
    }
}
