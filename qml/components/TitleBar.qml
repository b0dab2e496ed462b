import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// The title bar: home and back at the start, the title, the screen's own
// actions, and the lock and log-out buttons at the end.
ToolBar {
    id: bar

    required property Screen screen
    default property alias actions: actionRow.data

    Material.background: Theme.bar
    Material.foreground: "white"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 0

        BarButton {
            control: bar.screen.homeButton
            iconName: "home"
        }

        BarButton {
            control: bar.screen.backButton
            iconName: "back"
        }

        Label {
            objectName: "title"
            text: bar.screen.title
            elide: Text.ElideRight
            font.pixelSize: 20
            font.weight: Font.Medium
            color: "white"
            leftPadding: 8
            Layout.fillWidth: true
            Accessible.role: Accessible.TitleBar
            Accessible.name: text
        }

        Row {
            id: actionRow
        }

        BarButton {
            control: bar.screen.lockButton
            iconName: "lock"
        }

        BarButton {
            control: bar.screen.logOutButton
            iconName: "exit"
        }
    }
}
