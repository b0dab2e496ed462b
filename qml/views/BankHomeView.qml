import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel

// The records of one category; the add button floats above the banner.
Page {
    id: root

    required property var screen
    readonly property var list: screen.controls.lstBankList
    readonly property var add: screen.controls.btnAdd
    readonly property var empty: screen.controls.lblNoEntries

    objectName: "BankHomeView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    footer: FooterBanner {
        control: root.screen.controls.footer
        height: Math.round(width * 160 / 1440)
    }

    RecordList {
        objectName: root.list.name
        anchors.fill: parent
        bottomMargin: 88
        keepClearBottom: 96
        control: root.list
    }

    EmptyNote {
        control: root.empty
    }

    AddButton {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        control: root.add
    }
}
