import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel
import Tavrel.Screens

// The login screen: log in, set the first code, or change the code. Which
// controls show, and every text, come from the screen; this file only lays
// them out.
Page {
    id: root

    // A code input, built only while the state on show shows it: the inputs
    // of the other states cost nothing until their state is entered.
    component CodeInput: Loader {
        id: input

        required property Control control

        signal accepted

        active: control.visible
        visible: active
        Layout.fillWidth: true

        sourceComponent: Component {
            // The component is made in the Loader's context, where `input`
            // is known (a bound file could not make it there).
            LabelledInput {
                // A shut input looks shut, caption included.
                control: input.control // qmllint disable unqualified
                opacity: control.enabled ? 1 : 0.5
                onAccepted: input.accepted() // qmllint disable unqualified
            }
        }
    }

    required property LoginScreen screen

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
                objectName: root.screen.failedAttempts.name
                visible: root.screen.failedAttempts.visible
                padding: 14
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: root.screen.failedAttemptsText.text !== "" ? root.screen.failedAttemptsText.text : root.screen.failedAttempts.caption

                background: Rectangle {
                    color: Theme.warningBackground
                    border.color: Theme.warningBorder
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

                    ControlLabel {
                        control: root.screen.failedAttemptsText
                        wrapMode: Text.Wrap
                        color: Theme.warningText
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        Layout.fillWidth: true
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
                        control: root.screen.codeInput
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    CodeInput {
                        control: root.screen.oldCodeInput
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    // A refused code, under the input it was typed in.
                    ErrorText {
                        control: root.screen.codeMessage
                    }

                    CodeInput {
                        control: root.screen.newCodeInput
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    StrengthLine {
                        control: root.screen.strengthLine
                    }

                    CodeInput {
                        control: root.screen.confirmCodeInput
                        onAccepted: root.screen.acceptInput(control.name)
                    }

                    // The wait after wrong codes, counted down.
                    ControlLabel {
                        control: root.screen.waitLine
                        wrapMode: Text.Wrap
                        color: Theme.secondaryText
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        Layout.fillWidth: true
                    }

                    ErrorText {
                        control: root.screen.confirmMessage
                    }

                    // While the key is derived from the code (about a second).
                    RowLayout {
                        objectName: "busy"
                        visible: root.screen.busy
                        spacing: 12
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: root.screen.busyText

                        BusyIndicator {
                            running: root.screen.busy
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            Accessible.ignored: true
                        }

                        Label {
                            text: root.screen.busyText
                            wrapMode: Text.Wrap
                            color: Theme.secondaryText
                            font.pixelSize: 14
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                    }

                    ActionButton {
                        control: root.screen.logInButton
                        highlighted: true
                        font.pixelSize: 16
                        Material.accent: Theme.primary
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        Layout.topMargin: 4
                    }

                    ActionButton {
                        control: root.screen.saveCodeButton
                        highlighted: true
                        font.pixelSize: 16
                        Material.accent: Theme.primary
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        Layout.topMargin: 4
                    }

                    ActionButton {
                        control: root.screen.cancelChangeButton
                        flat: true
                        Material.foreground: Theme.emphasis
                        Layout.alignment: Qt.AlignHCenter
                    }

                    ActionButton {
                        control: root.screen.changeCodeButton
                        flat: true
                        Material.foreground: Theme.emphasis
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            LinkText {
                control: root.screen.aesLink
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 8
            }
        }
    }
}
