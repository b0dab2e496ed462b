import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// The short line under a password input that tells how strong its text is
// (never the text), bound to a screen's label control; none: no line.
Label {
    required property Control control

    objectName: control ? control.name : ""
    visible: !!control && control.visible && control.text !== ""
    text: control ? control.text : ""
    color: Theme.secondaryText
    font.pixelSize: 12
    topPadding: 2
    wrapMode: Text.Wrap
    Layout.fillWidth: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text !== "" ? text : (control ? control.caption : "")
}
