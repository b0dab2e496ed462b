import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel
import Tavrel.Screens

// The trash: the deleted records, newest first, what the chosen one is, and
// Empty trash, Delete for ever and Restore at the foot.
Page {
    id: root

    required property TrashScreen screen
    readonly property Control list: screen.entryList

    objectName: "TrashView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    footer: Pane {
        padding: 12
        Material.elevation: 6
        Material.background: Theme.card

        ColumnLayout {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, Theme.contentWidth - 32)
            spacing: 8

            ControlLabel {
                control: root.screen.entryNote
                visible: text !== ""
                color: Theme.secondaryText
                font.pixelSize: 14
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 12
                Layout.fillWidth: true

                ActionButton {
                    control: root.screen.emptyButton
                    flat: true
                    Material.foreground: Theme.danger
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }

                ActionButton {
                    control: root.screen.deleteButton
                    flat: true
                    Material.foreground: Theme.danger
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }

                ActionButton {
                    control: root.screen.restoreButton
                    highlighted: true
                    Material.accent: Theme.primary
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }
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
        // The screen acts on the row the keyboard or a tap made current.
        onCurrentIndexChanged: root.screen.chooseEntry(currentIndex)
    }

    EmptyNote {
        control: root.screen.emptyNote
    }
}
