import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The user's templates; a tap below the last row, like the add button,
// starts a new one.
Page {
    id: root

    required property TemplateListScreen screen
    readonly property Control list: screen.templateList

    objectName: "TemplateListView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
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

        // Rows take their own taps; a tap elsewhere on the list selects no
        // row.
        TapHandler {
            onTapped: root.list.activate(-1)
        }
    }

    EmptyNote {
        control: root.screen.emptyNote
    }

    AddButton {
        anchors.right: records.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        control: root.screen.newTemplateButton
    }
}
