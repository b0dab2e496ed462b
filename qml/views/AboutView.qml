import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel
import Tavrel.Screens

// The about screen: the product, the maker's site, the way to the log, and
// where the vault and its key are kept.
// Every text is drawn in bold.
Page {
    id: root

    required property AboutScreen screen

    objectName: "AboutView"
    font.bold: true

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen

        BarButton {
            control: root.screen.infoButton
            iconName: "info"
        }
    }

    footer: FooterBanner {
        control: root.screen.banner
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: content

            // A readable width in a wide window, centred.
            width: Math.min(parent.width - 48, Theme.contentWidth)
            x: (parent.width - width) / 2
            y: 24
            spacing: 12

            Image {
                objectName: root.screen.productIcon.name
                source: root.screen.productIcon.image
                sourceSize.width: 192
                sourceSize.height: 192
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                Accessible.role: Accessible.Graphic
                Accessible.name: root.screen.productIcon.caption
            }

            ControlLabel {
                control: root.screen.productName
                font.pixelSize: 30
                font.bold: true
                color: Theme.text
                Layout.alignment: Qt.AlignHCenter
            }

            ControlLabel {
                control: root.screen.version
                font.pixelSize: 14
                font.bold: true
                color: Theme.hint
                Layout.alignment: Qt.AlignHCenter
            }

            ControlLabel {
                control: root.screen.description
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.bold: true
                lineHeight: 1.25
                color: Theme.secondaryText
                Layout.fillWidth: true
                Layout.topMargin: 4
            }

            Pane {
                padding: 16
                Layout.fillWidth: true
                Layout.topMargin: 12
                Material.elevation: 1
                Material.background: Theme.card

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8

                    Label {
                        text: root.screen.webAddress.caption
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.hint
                    }

                    ControlLabel {
                        control: root.screen.webAddress
                        font.pixelSize: 18
                        font.bold: true
                        color: Theme.emphasis
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Accessible.name: control.caption + ": " + text
                    }

                    ActionButton {
                        control: root.screen.webButton
                        highlighted: true
                        font.bold: true
                        icon.source: Theme.asset("open")
                        Layout.fillWidth: true
                        Layout.maximumWidth: 360
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 4
                    }

                    ActionButton {
                        control: root.screen.vaultButton
                        flat: true
                        font.bold: true
                        icon.source: Theme.asset("open")
                        Material.foreground: Theme.emphasis
                        Layout.fillWidth: true
                        Layout.maximumWidth: 360
                        Layout.alignment: Qt.AlignHCenter
                    }

                    ActionButton {
                        control: root.screen.logButton
                        flat: true
                        font.bold: true
                        icon.source: Theme.asset("logs")
                        Material.foreground: Theme.emphasis
                        Layout.fillWidth: true
                        Layout.maximumWidth: 360
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }

            // Where the vault and its key are, and why the key goes with
            // every backup.
            Pane {
                padding: 16
                Layout.fillWidth: true
                Material.elevation: 1
                Material.background: Theme.card

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 4

                    Label {
                        text: root.screen.vaultFile.caption
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.hint
                    }

                    ControlLabel {
                        control: root.screen.vaultFile
                        wrapMode: Text.WrapAnywhere
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                        Layout.fillWidth: true
                        Accessible.name: control.caption + ": " + text
                    }

                    Label {
                        text: root.screen.keyFile.caption
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.hint
                        Layout.topMargin: 8
                    }

                    ControlLabel {
                        control: root.screen.keyFile
                        wrapMode: Text.WrapAnywhere
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                        Layout.fillWidth: true
                        Accessible.name: control.caption + ": " + text
                    }

                    ControlLabel {
                        control: root.screen.lastBackup
                        wrapMode: Text.Wrap
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                    }

                    ControlLabel {
                        control: root.screen.backupNote
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        font.bold: true
                        lineHeight: 1.2
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                    }
                }
            }
        }
    }
}
