import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Window
import Tavrel
import Tavrel.App
import Tavrel.Screens

// The expiry watch: every dated record by date, then the dates that could
// not be read under a heading of their own; the export to a calendar file
// at the foot, through the file dialog.
Page {
    id: root

    required property WatchScreen screen
    readonly property Control list: screen.watchList

    objectName: "WatchView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    footer: Pane {
        padding: 8
        background: Rectangle {
            color: Theme.background
        }

        ActionButton {
            anchors.horizontalCenter: parent.horizontalCenter
            highlighted: true
            control: root.screen.exportButton
        }
    }

    WatchList {
        id: entries

        objectName: root.list.name
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        control: root.list
        section.property: "section"
        section.criteria: ViewSection.FullString

        // Not in a file of bound components: Qt 6.4 would make no heading.
        section.delegate: Label {
            required property string section

            width: ListView.view ? ListView.view.width : implicitWidth
            height: section !== "" ? implicitHeight : 0
            visible: section !== ""
            text: section
            color: Theme.emphasis
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.8
            leftPadding: 16
            topPadding: 16
            bottomPadding: 4
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    EmptyNote {
        control: root.screen.emptyNote
    }

    // Qt's own dialog, where the platform has none, answers Tab, Enter and
    // the first focus as the rest of the app does; the ring marks its
    // focused control.
    DialogKeys {
        id: dialogKeys
    }

    FocusRing {
        target: dialogKeys.focusItem
        shown: dialogKeys.focusItem !== null
        gap: dialogKeys.focusOnRow ? -4 : 2
    }

    FileDialog {
        id: calendarDialog

        objectName: "calendarDialog"
        // The page is made before it is put into the window.
        parentWindow: root.Window.window
        title: root.screen.calendarDialogTitle
        fileMode: FileDialog.SaveFile
        currentFolder: root.screen.calendarFolder
        selectedFile: root.screen.calendarFolder + "/" + root.screen.calendarFileName
        nameFilters: root.screen.calendarFilters
        defaultSuffix: "ics"
        onAccepted: root.screen.exportCalendar(selectedFile)
    }

    Connections {
        function onCalendarFileWanted() {
            calendarDialog.open();
            dialogKeys.dialog = calendarDialog;
        }

        target: root.screen
    }
}
