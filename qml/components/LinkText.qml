import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A tappable text styled as a link, bound to a screen's link control; its
// text is the control's caption. Enter and Space open it as a tap does.
Label {
    id: link

    required property var control

    objectName: control.name
    text: control.caption
    visible: control.visible
    enabled: control.enabled
    color: activeFocus ? Theme.primaryDark : Theme.primary
    font.pixelSize: 14
    font.underline: true
    padding: 6
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: control.caption
    Accessible.onPressAction: control.tap()
    Keys.onReturnPressed: control.tap()
    Keys.onEnterPressed: control.tap()
    Keys.onSpacePressed: control.tap()

    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: link.activeFocus ? 2 : 0
        border.color: Theme.primary
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: link.control.tap()
    }
}
