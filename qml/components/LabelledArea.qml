pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// A caption above a multi-line text area bound to a screen's area control.
// Tab and Shift+Tab move on through the form rather than typing a tab.
// A very long text (a pasted file, say) would take the text layout seconds
// or minutes, above all in one line without breaks. Until the user edits
// it, such a text is shown in pieces in a list that lays out only the
// pieces in sight; tapping it, Enter or the focus open the area for
// editing, without wrapping (one line of a megabyte cannot be wrapped
// quickly) and in a frame of its own that scrolls both ways.
ColumnLayout {
    id: root

    required property Control control
    property alias area: area
    // Texts longer than this count as very long.
    readonly property int longText: 20000
    readonly property int pieceLength: 2000
    readonly property bool isLong: root.control.text.length > longText
    property bool editing: false
    // The text as last typed; any other text came from the screen.
    property string typed
    readonly property bool light: isLong && !editing

    function edit() {
        editing = true;
        area.forceActiveFocus();
    }

    visible: control.visible
    // Room for the focus ring between the caption and the input.
    spacing: 6

    Label {
        text: root.control.caption
        visible: text !== ""
        color: area.activeFocus || pieces.activeFocus ? Theme.emphasis : Theme.secondaryText
        font.pixelSize: 13
        Layout.fillWidth: true
    }

    ListView {
        id: pieces

        objectName: root.control.name + "Pieces"
        visible: root.light
        model: root.light ? Math.ceil(root.control.text.length / root.pieceLength) : 0
        clip: true
        activeFocusOnTab: root.light && root.control.enabled
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        Layout.fillWidth: true
        Layout.preferredHeight: 320
        Accessible.role: Accessible.EditableText
        Accessible.name: root.control.caption !== "" ? root.control.caption : root.control.name
        onActiveFocusChanged: {
            if (activeFocus)
                root.edit();
        }
        Keys.onReturnPressed: root.edit()
        Keys.onEnterPressed: root.edit()

        ScrollBar.vertical: ScrollBar {
        }

        delegate: Text {
            required property int index

            width: ListView.view.width
            text: root.control.text.substr(index * root.pieceLength, root.pieceLength)
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: Theme.text
            font: area.font
        }

        TapHandler {
            enabled: root.control.enabled
            onTapped: root.edit()
        }

        FocusRing {
            target: pieces
            cornerRadius: 4
        }
    }

    ScrollView {
        id: frame

        visible: !root.light
        contentWidth: root.isLong ? area.implicitWidth : availableWidth
        Layout.fillWidth: true
        Layout.preferredHeight: root.isLong ? 320 : area.implicitHeight
        Layout.minimumHeight: 96

        TextArea {
            id: area

            objectName: root.control.name
            // While shown in pieces the area holds nothing, so it lays
            // nothing out.
            text: root.light ? "" : root.control.text
            enabled: root.control.enabled
            placeholderText: root.control.placeholder
            wrapMode: root.isLong ? TextEdit.NoWrap : TextEdit.Wrap
            selectByMouse: true
            // The theme's hint colour for the placeholder and the line, as
            // the one-line inputs have it.
            placeholderTextColor: Theme.hint
            background: Rectangle {
                y: area.height - height - area.bottomPadding / 2
                implicitWidth: 120
                height: area.activeFocus ? 2 : 1
                color: area.activeFocus ? area.Material.accentColor : Theme.hint
            }
            Accessible.role: Accessible.EditableText
            Accessible.name: root.control.caption !== "" ? root.control.caption : root.control.name
            onTextChanged: {
                if (!root.light && text !== root.control.text) {
                    root.typed = text;
                    root.control.edit(text);
                } else if (text !== root.typed) {
                    // A text set by the screen (not typed) shows from its
                    // start.
                    cursorPosition = 0;
                }
            }
            onActiveFocusChanged: {
                if (activeFocus)
                    // Typing past the long-text length keeps the area open.
                    root.editing = true;
            }
            Keys.onTabPressed: event => {
                nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
            }
            Keys.onBacktabPressed: event => {
                nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
            }
            FocusRing {
                target: frame
                anchors.topMargin: -2
                anchors.leftMargin: -6
                anchors.rightMargin: -6
                shown: area.activeFocus && area.focusReason !== Qt.MouseFocusReason
                cornerRadius: 4
            }

            FocusBinding {
                control: root.control
                item: area
                custom: true
                onRequested: root.edit()
            }
        }
    }
}
