import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The category home screen: the categories, with the banner at the foot.
Page {
    id: root

    required property Screen screen
    readonly property Control list: screen.control("lsHome")

    objectName: "HomeView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen

        BarButton {
            control: root.screen.control("btnSearch")
            iconName: "search"
        }

        BarButton {
            control: root.screen.control("btnTemplates")
            iconName: "templates"
        }

        BarButton {
            control: root.screen.control("btnAbout")
            iconName: "about"
        }
    }

    footer: FooterBanner {
        control: root.screen.control("footer")
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: root.screen.control("btnSearch").tap()
    }

    RecordList {
        objectName: root.list.name
        // A readable width in a wide window, centred.
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        control: root.list
        rowHeight: 100
        wrapSecondLine: true
    }
}
