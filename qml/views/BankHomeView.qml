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
        id: records

        objectName: root.list.name
        anchors.fill: parent
        bottomMargin: 88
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

    Label {
        objectName: root.empty.name
        visible: root.empty.visible
        text: root.empty.text
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 320)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 16
        lineHeight: 1.2
        color: Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    RoundButton {
        id: addButton

        objectName: root.add.name
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 64
        height: 64
        highlighted: true
        enabled: root.add.enabled
        visible: root.add.visible
        icon.source: Theme.asset("add")
        icon.color: "white"
        icon.width: 28
        icon.height: 28
        focusPolicy: Qt.StrongFocus
        Material.accent: Theme.accent
        Accessible.name: root.add.caption
        ToolTip.visible: hovered
        ToolTip.text: root.add.caption + " (Ctrl+N)"
        ToolTip.delay: 600
        onClicked: root.add.tap()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Component.onCompleted: {
            if (root.add.focused)
                forceActiveFocus();
        }

        // Material draws no focus mark on a round button; Tab should show
        // where it landed.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Theme.primary
            visible: addButton.activeFocus
        }

        Connections {
            function onFocusRequested() {
                addButton.forceActiveFocus();
            }

            target: root.add
        }
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: root.add.tap()
    }
}
