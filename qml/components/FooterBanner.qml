import QtQuick
import QtQuick.Controls
import Tavrel.Screens

// The rotating banner at the foot of a screen; a tap opens the maker's site.
// The banner keeps its shape: as wide as the window up to the content's
// width, and no higher than that makes it, on a band of its own colour.
Rectangle {
    id: band

    required property Control control

    implicitHeight: Math.round(banner.width * 160 / 1440)
    visible: control.visible
    color: Theme.bannerBand

    Image {
        id: banner

        objectName: band.control.name
        source: band.control.image
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(band.width, Theme.contentWidth)
        height: band.height
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: 1440
        // Tab reaches the banner and Enter or Space opens it, as a tap does.
        activeFocusOnTab: true
        Accessible.role: Accessible.Link
        Accessible.name: band.control.caption
        Accessible.onPressAction: band.control.tap()
        Keys.onReturnPressed: band.control.tap()
        Keys.onEnterPressed: band.control.tap()
        Keys.onSpacePressed: band.control.tap()

        FocusRing {
            target: banner
            gap: -3
            cornerRadius: 2
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: band.control.tap()
        }
    }
}
