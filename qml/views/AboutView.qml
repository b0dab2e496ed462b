import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel

// The about screen: the product, the maker's site, the way to the log, and
// where the vault and its key are kept.
// Every text is drawn in bold.
Page {
    id: root

    required property var screen
    readonly property var controls: screen.controls

    objectName: "AboutView"
    font.bold: true

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen

        BarButton {
            control: root.controls.btnInfo
            iconName: "info"
        }
    }

    footer: FooterBanner {
        control: root.controls.footer
        height: Math.round(width * 160 / 1440)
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

            x: 24
            y: 24
            width: parent.width - 48
            spacing: 12

            Image {
                objectName: root.controls.imgIcon.name
                source: root.controls.imgIcon.image
                sourceSize.width: 192
                sourceSize.height: 192
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                Accessible.role: Accessible.Graphic
                Accessible.name: root.controls.imgIcon.caption
            }

            Label {
                objectName: root.controls.lblName.name
                text: root.controls.lblName.text
                font.pixelSize: 30
                font.bold: true
                color: Theme.text
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
            }

            Label {
                objectName: root.controls.lblVersion.name
                text: root.controls.lblVersion.text
                visible: root.controls.lblVersion.visible
                font.pixelSize: 14
                font.bold: true
                color: Theme.hint
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: text
            }

            Label {
                objectName: root.controls.lblDescription.name
                text: root.controls.lblDescription.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.bold: true
                lineHeight: 1.25
                color: Theme.secondaryText
                Layout.fillWidth: true
                Layout.topMargin: 4
                Accessible.name: text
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
                        text: root.controls.txtUrl.caption
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.hint
                    }

                    Label {
                        objectName: root.controls.txtUrl.name
                        text: root.controls.txtUrl.text
                        font.pixelSize: 18
                        font.bold: true
                        color: Theme.primary
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Accessible.name: root.controls.txtUrl.caption + ": " + text
                    }

                    ActionButton {
                        control: root.controls.btnWeb
                        highlighted: true
                        font.bold: true
                        icon.source: Theme.asset("open")
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                    }

                    ActionButton {
                        control: root.controls.btnLogs
                        flat: true
                        font.bold: true
                        icon.source: Theme.asset("logs")
                        Material.foreground: Theme.primary
                        Layout.fillWidth: true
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
                        text: root.controls.lblVaultFile.caption
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.hint
                    }

                    Label {
                        objectName: root.controls.lblVaultFile.name
                        text: root.controls.lblVaultFile.text
                        wrapMode: Text.WrapAnywhere
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                        Layout.fillWidth: true
                        Accessible.name: root.controls.lblVaultFile.caption + ": " + text
                    }

                    Label {
                        text: root.controls.lblKeyFile.caption
                        font.pixelSize: 13
                        font.bold: true
                        color: Theme.hint
                        Layout.topMargin: 8
                    }

                    Label {
                        objectName: root.controls.lblKeyFile.name
                        text: root.controls.lblKeyFile.text
                        wrapMode: Text.WrapAnywhere
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                        Layout.fillWidth: true
                        Accessible.name: root.controls.lblKeyFile.caption + ": " + text
                    }

                    Label {
                        objectName: root.controls.lblBackupNote.name
                        text: root.controls.lblBackupNote.text
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        font.bold: true
                        lineHeight: 1.2
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
