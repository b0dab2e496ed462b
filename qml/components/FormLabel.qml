import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// An entry of a form that shows a stored value and is never edited.
ColumnLayout {
    id: entry

    required property Control control

    visible: control.visible
    spacing: 2

    Label {
        text: entry.control.caption
        visible: text !== ""
        color: Theme.secondaryText
        font.pixelSize: 13
    }

    Label {
        objectName: entry.control.name
        text: entry.control.text
        color: Theme.text
        font.pixelSize: 16
        elide: Text.ElideRight
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: entry.control.caption + " " + text
    }
}
