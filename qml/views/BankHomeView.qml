import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The records of one category; the add button floats above the banner.
Page {
    id: root

    required property Screen screen
    readonly property Control list: screen.control("lstBankList")
    readonly property Control add: screen.control("btnAdd")
    readonly property Control empty: screen.control("lblNoEntries")

    objectName: "BankHomeView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    footer: FooterBanner {
        control: root.screen.control("footer")
    }

    RecordList {
        id: records

        objectName: root.list.name
        // A readable width in a wide window, centred.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        keepClearBottom: 96
        control: root.list
    }

    // The empty part of the list below its last row: a tap there chooses no
    // row, which opens the editor for a new record.
    MouseArea {
        readonly property real rowsEnd: records.originY + records.contentHeight - records.contentY

        objectName: "belowRows"
        visible: records.visible
        x: records.x
        width: records.width
        y: records.y + Math.max(0, rowsEnd)
        height: Math.max(0, records.height - Math.max(0, rowsEnd))
        onClicked: root.list.activate(-1)
    }

    EmptyNote {
        control: root.empty
    }

    AddButton {
        anchors.right: records.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        control: root.add
    }
}
