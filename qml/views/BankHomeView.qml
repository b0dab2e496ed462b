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

        BarButton {
            control: root.screen.controls.btnSearch
            iconName: "search"
        }
    }

    footer: FooterBanner {
        control: root.screen.controls.footer
        height: Math.round(width * 160 / 1440)
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: root.screen.search.open("")
    }

    SearchField {
        id: searchField

        anchors.left: parent.left
        anchors.right: parent.right
        control: root.screen.controls.txtSearch
        search: root.screen.search
        onAccepted: root.list.activate(records.currentIndex)
    }

    RecordList {
        id: records

        objectName: root.list.name
        anchors.fill: parent
        anchors.topMargin: searchField.visible ? searchField.height : 0
        bottomMargin: 88
        keepClearBottom: 96
        control: root.list
        // Typing on the list searches it; Esc clears the search first.
        Keys.onPressed: event => {
            const plain = !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier));
            event.accepted = plain && root.screen.search.typeOnList(event.text);
        }
        Keys.onShortcutOverride: event => {
            event.accepted = event.key === Qt.Key_Escape && root.screen.search.active;
        }
        Keys.onEscapePressed: event => {
            event.accepted = root.screen.search.escape();
        }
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

    EmptyNote {
        control: root.screen.controls.lblNoHits
    }

    AddButton {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        control: root.add
    }
}
