import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The log of login attempts, newest first, with the clear button below.
Page {
    id: root

    required property LoginLogScreen screen
    readonly property Control list: screen.attemptList
    readonly property Control empty: screen.emptyNote

    objectName: "LogView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    footer: Pane {
        padding: 6
        rightPadding: 12
        Material.elevation: 4
        Material.background: Theme.card

        ActionButton {
            control: root.screen.clearButton
            // At the right edge of the list, however wide the window.
            anchors.right: parent.right
            anchors.rightMargin: Math.max(0, (parent.width - Theme.contentWidth) / 2)
            flat: true
            Material.foreground: Theme.danger
            icon.source: Theme.asset("delete_glyph")
            icon.color: Theme.danger
        }
    }

    RecordList {
        objectName: root.list.name
        // A readable width in a wide window, centred.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        control: root.list
        showArrow: false
    }

    Label {
        objectName: root.empty.name
        visible: root.empty.visible
        text: root.empty.text
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 320)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 16
        color: Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
