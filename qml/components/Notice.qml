import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A short notice at the foot of the window ("Password copied"), shown while
// the screen holds one.
Label {
    id: notice

    objectName: "notice"
    visible: text !== ""
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 96
    z: 10
    padding: 12
    leftPadding: 20
    rightPadding: 20
    color: "white"
    font.pixelSize: 14
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    background: Rectangle {
        color: "#323232"
        radius: 20
        opacity: 0.92
    }
}
