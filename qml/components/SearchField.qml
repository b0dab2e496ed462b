import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// The search input above a list, bound to a screen's txtSearch control and
// its search: Esc clears it (and closes it on a record list) before it means
// back, Down moves into the list, Enter opens the current result.
Pane {
    id: root

    required property Control control
    required property ListSearch search

    signal accepted

    visible: control.visible
    padding: 8
    leftPadding: 12
    rightPadding: 12
    Material.background: Theme.background

    // The input is named by id; the item is made with the field.
    // qmllint disable deferred-property-id
    contentItem: RowLayout {
        spacing: 8

        // The magnifier, in the secondary text's colour (3:1 or more on the
        // background in both themes); a click puts the focus in the field.
        ToolButton {
            objectName: "searchIcon"
            icon.source: Theme.asset("search")
            icon.color: Theme.secondaryText
            icon.width: 24
            icon.height: 24
            padding: 0
            focusPolicy: Qt.NoFocus
            background: null
            Accessible.ignored: true
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            onClicked: field.forceActiveFocus()
        }

        TextField {
            id: field

            objectName: root.control.name
            text: root.control.text
            enabled: root.control.enabled
            placeholderText: root.control.placeholder
            inputMethodHints: Qt.ImhNoPredictiveText
            selectByMouse: true
            Layout.fillWidth: true
            Accessible.role: Accessible.EditableText
            Accessible.name: root.control.caption
            onTextEdited: root.control.edit(text)
            onAccepted: root.accepted()
            onActiveFocusChanged: {
                if (activeFocus)
                    root.control.noteFocus();
            }
            Keys.onShortcutOverride: event => {
                event.accepted = event.key === Qt.Key_Escape && root.search.active;
            }
            Keys.onEscapePressed: event => {
                event.accepted = root.search.escape();
            }
            Keys.onDownPressed: root.search.focusList()
            Component.onCompleted: {
                if (root.control.focused)
                    forceActiveFocus();
            }

            Connections {
                function onFocusRequested() {
                    field.forceActiveFocus();
                }

                target: root.control
            }
        }
    }
}
