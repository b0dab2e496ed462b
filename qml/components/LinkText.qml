import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// A tappable text styled as a link, bound to a screen's link control; its
// text is the control's caption. Enter and Space open it as a tap does.
// A Text, not a Label: Qt 6.4 announces a Label as static text whatever
// role it is given.
Text {
    id: link

    required property Control control

    objectName: control.name
    text: control.caption
    visible: control.visible
    enabled: control.enabled
    color: Theme.emphasis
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

    FocusRing {
        target: link
        gap: 0
        cornerRadius: 4
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: link.control.tap()
    }
}
