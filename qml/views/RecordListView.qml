import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The records of one category; the add button floats above the banner.
Page {
    id: root

    required property RecordListScreen screen
    readonly property Control list: screen.recordList
    readonly property Control add: screen.newRecordButton
    readonly property Control empty: screen.emptyNote

    objectName: "RecordListView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen

        BarButton {
            control: root.screen.searchButton
            iconName: "search"
        }
    }

    footer: FooterBanner {
        control: root.screen.banner
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: root.screen.search.open("")
    }

    SearchField {
        id: searchField

        // The readable column of the list below it.
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        control: root.screen.search.input
        search: root.screen.search
        onAccepted: root.list.activate(records.currentIndex)
    }

    RecordList {
        id: records

        objectName: root.list.name
        // A readable width in a wide window, centred.
        anchors.top: parent.top
        anchors.topMargin: searchField.visible ? searchField.height : 0
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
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
        control: root.screen.search.noHits
    }

    AddButton {
        anchors.right: records.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        control: root.add
    }
}
