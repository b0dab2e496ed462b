import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The category home screen: the categories, with the banner at the foot.
Page {
    id: root

    required property HomeScreen screen
    readonly property Control list: screen.categoryList

    objectName: "HomeView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen

        BarButton {
            control: root.screen.trashButton
            iconName: "delete_glyph"
        }

        BarButton {
            control: root.screen.searchButton
            iconName: "search"
        }

        BarButton {
            control: root.screen.templatesButton
            iconName: "templates"
        }

        BarButton {
            control: root.screen.aboutButton
            iconName: "about"
        }
    }

    footer: FooterBanner {
        control: root.screen.banner
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: root.screen.searchButton.tap()
    }

    Shortcut {
        sequence: "Ctrl+Shift+T"
        onActivated: root.screen.trashButton.tap()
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
