import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel

// Why the app could not start: the message (which names the file and the
// fault) and one button, their texts translated on the C++ side. Enter,
// Space and Esc close it; closing ends the app.
ApplicationWindow {
    id: window

    required property string message
    required property string heading
    required property string closeText

    objectName: "startupError"
    width: 440
    height: Math.min(Math.max(content.implicitHeight + 48, 200), 600)
    visible: true
    title: window.heading
    Material.primary: Theme.primary
    Material.accent: Theme.accent

    Shortcut {
        sequences: ["Esc", "Return", "Enter"]
        onActivated: window.close()
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            text: window.title
            font.pixelSize: 20
            font.bold: true
            Layout.fillWidth: true
        }

        Label {
            objectName: "startupMessage"
            text: window.message
            wrapMode: Text.Wrap
            font.pixelSize: 15
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Button {
            id: close

            objectName: "startupClose"
            text: window.closeText
            focus: true
            highlighted: true
            Layout.alignment: Qt.AlignRight
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: window.close()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Component.onCompleted: forceActiveFocus()

            FocusRing {
                target: close
                shown: close.activeFocus && close.focusReason !== Qt.MouseFocusReason
                anchors.topMargin: close.topInset - gap - border.width
                anchors.bottomMargin: close.bottomInset - gap - border.width
                cornerRadius: 4
            }
        }
    }
}
