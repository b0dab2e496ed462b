import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// A message of a form in the error colour, bound to a screen's label
// control; it takes no room while the label is empty.
Label {
    required property Control control

    objectName: control.name
    text: control.text
    visible: control.visible && control.text !== ""
    color: Theme.danger
    wrapMode: Text.Wrap
    font.pixelSize: 14
    Layout.fillWidth: true
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text !== "" ? text : control.caption
}
