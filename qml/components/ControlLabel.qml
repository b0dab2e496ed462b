import QtQuick
import QtQuick.Controls
import Tavrel.Screens

// A label bound to a screen's label control: its text, whether it shows,
// and what a screen reader says (the caption while the text is empty).
// The view gives it its look.
Label {
    required property Control control

    objectName: control.name
    text: control.text
    visible: control.visible
    Accessible.role: Accessible.StaticText
    Accessible.name: text !== "" ? text : control.caption
}
