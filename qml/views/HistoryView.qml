import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel
import Tavrel.Screens

// The earlier versions of a record: the list of versions, the fields the
// chosen one held before they were changed, and Show secrets and Restore
// this version at the foot.
Page {
    id: root

    required property HistoryScreen screen
    readonly property Control list: screen.versionList
    readonly property Control show: screen.showSecrets

    objectName: "HistoryView"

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

        RowLayout {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, Theme.contentWidth - 32)
            spacing: 12

            CheckBox {
                id: showBox

                objectName: root.show.name
                text: root.show.caption
                visible: root.show.visible
                enabled: root.show.enabled
                checked: root.show.checked
                focusPolicy: Qt.StrongFocus
                Accessible.name: root.show.caption
                onToggled: root.show.toggle(checked)
                Layout.fillWidth: true

                FocusRing {
                    target: showBox
                    shown: showBox.activeFocus && showBox.focusReason !== Qt.MouseFocusReason
                    cornerRadius: 4
                }

                FocusBinding {
                    control: root.show
                    item: showBox
                }
            }

            ActionButton {
                control: root.screen.restoreButton
                highlighted: true
                Material.accent: Theme.primary
            }
        }
    }

    ColumnLayout {
        // A readable width in a wide window, centred.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        spacing: 0

        RecordList {
            objectName: root.list.name
            control: root.list
            showArrow: false
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The screen shows the row the keyboard or a tap made current.
            onCurrentIndexChanged: root.screen.chooseVersion(currentIndex)
        }

        Rectangle {
            visible: root.list.visible
            radius: 12
            color: Theme.card
            border.color: Theme.divider
            implicitHeight: details.implicitHeight + 32
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            Layout.maximumHeight: root.height / 2

            ControlLabel {
                id: details

                control: root.screen.details
                x: 16
                y: 16
                width: parent.width - 32
                wrapMode: Text.Wrap
                maximumLineCount: 12
                elide: Text.ElideRight
                color: Theme.text
                font.pixelSize: 15
                lineHeight: 1.2
            }
        }
    }

    EmptyNote {
        control: root.screen.emptyNote
    }
}
