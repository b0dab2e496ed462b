import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.Screens

// The search of every category: the input at the top, the results below it
// under a header per category.
Page {
    id: root

    required property SearchScreen screen
    readonly property Control list: screen.resultList

    objectName: "SearchView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    SearchField {
        id: searchField

        // The readable column of the list below it.
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        control: root.screen.search.input
        search: root.screen.search
        onAccepted: root.list.activate(results.currentIndex)
    }

    RecordList {
        id: results

        objectName: root.list.name
        // A readable width in a wide window, centred.
        anchors.top: parent.top
        anchors.topMargin: searchField.height
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Theme.contentWidth + 24)
        control: root.list
        section.property: "section"
        section.criteria: ViewSection.FullString
        // Typing on the results goes on with the query.
        Keys.onPressed: event => {
            const plain = !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier));
            event.accepted = plain && root.screen.search.typeOnList(event.text);
        }
        Keys.onShortcutOverride: event => {
            event.accepted = event.key === Qt.Key_Escape && root.screen.search.active;
        }
        Keys.onEscapePressed: event => {
            event.accepted = root.screen.search.escape();
        }

        section.delegate: Label {
            required property string section

            width: ListView.view ? ListView.view.width : implicitWidth
            text: section
            // The primary hue as text: 4.5:1 or more on the background in
            // both themes.
            color: Theme.emphasis
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.8
            leftPadding: 16
            topPadding: 12
            bottomPadding: 4
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    EmptyNote {
        control: root.screen.hint
    }

    EmptyNote {
        control: root.screen.search.noHits
    }
}
