import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel

// The category home screen: the categories, with the banner at the foot.
Page {
    id: root

    required property var screen
    readonly property var list: screen.controls.lsHome

    objectName: "HomeView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen

        BarButton {
            control: root.screen.controls.btnSearch
            iconName: "search"
        }

        BarButton {
            control: root.screen.controls.btnTemplates
            iconName: "templates"
        }

        BarButton {
            control: root.screen.controls.btnAbout
            iconName: "about"
        }
    }

    footer: FooterBanner {
        control: root.screen.controls.footer
        height: Math.round(width * 160 / 1440)
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: root.screen.controls.btnSearch.tap()
    }

    RecordList {
        objectName: root.list.name
        anchors.fill: parent
        control: root.list
        rowHeight: 100
    }
}
