import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A caption above a multi-line text area bound to a screen's area control.
// Tab and Shift+Tab move on through the form rather than typing a tab.
ColumnLayout {
    id: root

    required property var control
    property alias area: area

    visible: control.visible
    spacing: 0

    Label {
        text: root.control.caption
        visible: text !== ""
        color: area.activeFocus ? Theme.primary : Theme.secondaryText
        font.pixelSize: 13
        Layout.fillWidth: true
    }

    TextArea {
        id: area

        objectName: root.control.name
        text: root.control.text
        enabled: root.control.enabled
        placeholderText: root.control.placeholder
        wrapMode: TextEdit.Wrap
        selectByMouse: true
        Layout.fillWidth: true
        Layout.minimumHeight: 96
        Accessible.name: root.control.caption !== "" ? root.control.caption : root.control.name
        onTextChanged: {
            if (text !== root.control.text)
                root.control.edit(text);
        }
        onActiveFocusChanged: {
            if (activeFocus)
                root.control.noteFocus();
        }
        Keys.onTabPressed: event => {
            nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
        }
        Keys.onBacktabPressed: event => {
            nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
        }
        Component.onCompleted: {
            if (root.control.focused)
                forceActiveFocus();
        }

        Connections {
            function onFocusRequested() {
                area.forceActiveFocus();
            }

            target: root.control
        }
    }
}
