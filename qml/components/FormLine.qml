pragma ComponentBehavior: Bound
import QtQuick
import Tavrel.Screens

// A one-line entry of an editor's form: the input, and beside it the
// entry's buttons (show, copy, dial, web, e-mail).
LabelledInput {
    id: line

    required property FormScreen screen
    // The entry as the screen describes it (its input kind, whether it is a
    // secret, its buttons).
    required property var entry

    inputKind: entry.input
    secret: entry.secret
    strength: entry.strength !== "" ? screen.control(entry.strength) : null

    Repeater {
        model: line.entry.buttons

        delegate: FieldButton {
            required property var modelData

            control: line.screen.control(modelData.name)
            fieldAction: modelData.action
        }
    }
}
