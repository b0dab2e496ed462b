import QtQuick
import QtQuick.Controls

// The rotating banner at the foot of a screen; a tap opens the maker's site.
Image {
    id: banner

    required property var control

    objectName: control.name
    source: control.image
    visible: control.visible
    fillMode: Image.PreserveAspectCrop
    height: 72
    sourceSize.width: 1440
    Accessible.role: Accessible.Link
    Accessible.name: control.caption

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: banner.control.tap()
    }
}
