pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The category home screen: the "Coming up" card of the expiry watch when
// something is due, the categories below it, and the banner at the foot.
Page {
    id: root

    required property HomeScreen screen
    readonly property Control list: screen.categoryList
    readonly property Control card: screen.comingUpCard
    readonly property Control comingUp: screen.comingUpList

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

        // On a wide window only (the screen decides from the view's width).
        BarButton {
            control: root.screen.vaultButton
            iconName: "save_glyph"
        }
    }

    Binding {
        target: root.screen
        property: "viewWidth"
        value: root.width
    }

    footer: FooterBanner {
        control: root.screen.banner
    }

    Shortcut {
        sequence: "Ctrl+F"
        onActivated: root.screen.searchButton.tap()
    }

    // That the vault has not been backed up for a while; hidden until then.
    ControlLabel {
        id: backupDue

        control: root.screen.backupDue
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24) - 48
        height: visible ? implicitHeight : 0
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: Theme.warningText
        background: Rectangle {
            color: Theme.warningBackground
            border.color: Theme.warningBorder
            radius: 8
        }
        padding: 8
    }

    // The next due or expired dates; hidden while nothing is due.
    Rectangle {
        id: comingUpCard

        objectName: root.card.name
        visible: root.card.visible
        anchors.top: backupDue.visible ? backupDue.bottom : parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24) - 24
        height: visible ? cardColumn.implicitHeight : 0
        radius: 12
        color: Theme.card
        border.width: 1
        border.color: Theme.divider
        Accessible.role: Accessible.Grouping
        Accessible.name: root.card.caption

        Column {
            id: cardColumn

            width: parent.width
            topPadding: 12
            bottomPadding: 4

            Label {
                text: root.card.caption
                color: Theme.emphasis
                font.pixelSize: 16
                font.weight: Font.DemiBold
                leftPadding: 16
                bottomPadding: 4
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            WatchList {
                id: comingUpList

                objectName: root.comingUp.name
                width: parent.width
                height: contentHeight + topMargin + bottomMargin
                interactive: false
                keyNavigationEnabled: true
                topMargin: 4
                bottomMargin: 4
                control: root.comingUp
            }

            ActionButton {
                anchors.right: parent.right
                anchors.rightMargin: 8
                flat: true
                control: root.screen.seeAllButton
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+Shift+T"
        onActivated: root.screen.trashButton.tap()
    }

    // Ignored while the button is hidden (a phone-width window).
    Shortcut {
        sequence: "Ctrl+Shift+B"
        onActivated: root.screen.vaultButton.tap()
    }

    RecordList {
        objectName: root.list.name
        // A readable width in a wide window, centred.
        anchors.top: comingUpCard.visible ? comingUpCard.bottom : backupDue.visible ? backupDue.bottom : parent.top
        anchors.topMargin: !comingUpCard.visible && backupDue.visible ? 12 : 0
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        control: root.list
        rowHeight: 100
        wrapSecondLine: true
    }
}
