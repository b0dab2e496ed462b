import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel

// The login screen: log in, set the first code, or change the code. Which
// controls show, and every text, come from the screen; this file only lays
// them out.
Page {
    id: root

    // A code input, built only while the state on show shows it: the inputs
    // of the other states cost nothing until their state is entered.
    component CodeInput: Loader {
        id: input

        required property var control

        signal accepted

        active: control.visible
        visible: active
        Layout.fillWidth: true

        sourceComponent: Component {
            LabelledInput {
                // A shut input looks shut, caption included.
                control: input.control
                opacity: control.enabled ? 1 : 0.5
                onAccepted: input.accepted()
            }
        }
    }

    required property var screen
    readonly property var controls: screen.controls

    objectName: "LoginView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollIndicator.vertical: ScrollIndicator {
        }

        ColumnLayout {
            id: content

            width: Math.min(flick.width - 40, 440)
            height: flick.contentHeight - 48
            x: (flick.width - width) / 2
            y: 24
            spacing: 16

            Image {
                objectName: "logo"
                // Drawn from the 192 px icon: it decodes at the size shown
                // (96 px at up to 2x) instead of from the 512 px original.
                source: Theme.asset("tavrel_192")
                sourceSize.width: 192
                sourceSize.height: 192
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
                Layout.topMargin: 8
                Layout.alignment: Qt.AlignHCenter
                Accessible.ignored: true
            }

            Label {
                objectName: "prompt"
                text: root.screen.prompt
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.secondaryText
                font.pixelSize: 15
                Layout.fillWidth: true
                Layout.bottomMargin: 4
            }

            // The failed-attempt announcement.
            Pane {
                objectName: root.controls.grpAlert.name
                visible: root.controls.grpAlert.visible
                padding: 14
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: root.controls.lblFail.text !== "" ? root.controls.lblFail.text : root.controls.grpAlert.caption

                background: Rectangle {
                    color: "#fff4e5"
                    border.color: "#f5b971"
                    border.width: 1
                    radius: 10
                }

                RowLayout {
                    anchors.fill: parent
                    spacing: 12

                    Image {
                        source: Theme.asset("alert")
                        sourceSize.width: 64
                        sourceSize.height: 64
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 28
                        Layout.alignment: Qt.AlignVCenter
                        Accessible.ignored: true
                    }

                    Label {
                        objectName: root.controls.lblFail.name
                        text: root.controls.lblFail.text
                        visible: root.controls.lblFail.visible
                        wrapMode: Text.Wrap
                        color: "#7a3e00"
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text !== "" ? text : root.controls.lblFail.caption
                    }
                }
            }

            // The form.
            Pane {
                padding: 20
                Material.elevation: 2
                Layout.fillWidth: true

                background: Rectangle {
                    color: Theme.card
                    radius: 12
                    border.color: Theme.divider
                    border.width: 1
                }

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 12

                    CodeInput {
                        control: root.controls.txtLoginCode
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    CodeInput {
                        control: root.controls.txtOldCode
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    CodeInput {
                        control: root.controls.txtNewCode
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    CodeInput {
                        control: root.controls.txtConfCode
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    ErrorText {
                        control: root.controls.lblMIss
                    }

                    // The wait after wrong codes, counted down.
                    Label {
                        objectName: root.controls.lblWait.name
                        text: root.controls.lblWait.text
                        visible: root.controls.lblWait.visible
                        wrapMode: Text.Wrap
                        color: Theme.secondaryText
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text !== "" ? text : root.controls.lblWait.caption
                    }

                    ErrorText {
                        control: root.controls.lblConf
                    }

                    ActionButton {
                        control: root.controls.btnLogin
                        highlighted: true
                        font.pixelSize: 16
                        Material.accent: Theme.primary
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        Layout.topMargin: 4
                    }

                    ActionButton {
                        control: root.controls.btnSetCode
                        highlighted: true
                        font.pixelSize: 16
                        Material.accent: Theme.primary
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        Layout.topMargin: 4
                    }

                    ActionButton {
                        control: root.controls.btnChangeCode
                        flat: true
                        Material.foreground: Theme.primary
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            LinkText {
                control: root.controls.lnkAES
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 8
            }
        }
    }
}
