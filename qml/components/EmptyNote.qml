import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// The label that stands in a list's place when there is nothing to list,
// bound to a screen's label control.
Label {
    required property Control control

    objectName: control.name
    visible: control.visible
    text: control.text
    anchors.centerIn: parent
    width: Math.min(parent.width - 64, 320)
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    font.pixelSize: 16
    lineHeight: 1.2
    color: Theme.secondaryText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
