import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A short notice ("Password copied"), shown while the screen holds one, as
// a snackbar is: at the foot of the window, above what stands there (the
// banner, the editor's buttons), never over the form.
Label {
    id: notice

    // The height of what stands at the foot of the screen on show.
    property real above: 0

    objectName: "notice"
    visible: text !== ""
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: above + 16
    width: Math.min(implicitWidth, parent.width - 32)
    z: 10
    padding: 12
    leftPadding: 20
    rightPadding: 20
    wrapMode: Text.Wrap
    color: Theme.noticeText
    font.pixelSize: 14
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    background: Rectangle {
        color: Theme.notice
        radius: 8
    }
}
