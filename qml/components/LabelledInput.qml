import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// A caption above a one-line input bound to a screen's input control. The
// input carries the control's name; a masked control hides what is typed.
// Laying out one line of a megabyte takes seconds, and a line shows only its
// start, so until the input has the focus a very long text is given to it
// cut to its first characters; with the focus it holds the whole text.
ColumnLayout {
    id: root

    required property Control control
    // What the input holds (an InputKind) and whether it is a secret;
    // they decide what the on-screen keyboard offers.
    property int inputKind: InputKind.Text
    property bool secret: control.masked
    // Texts longer than this are cut while the input is not being edited.
    readonly property int longText: 20000
    property bool editing: false
    // The text as last typed; any other text came from the screen.
    property string typed
    readonly property bool light: !editing && root.control.text.length > longText
    property alias field: field
    // Buttons placed at the right of the input (show, copy, dial ...).
    default property alias trailing: trailingRow.data
    // The label that tells the strength of the input's text, shown under
    // it; none: no line.
    property Control strength: null

    signal accepted
    // A key pressed in the input, before the input takes it; a handler that
    // uses it accepts it.
    signal keyPressed(var event)

    function hints() {
        let h = Qt.ImhNone;
        switch (inputKind) {
        case InputKind.Email:
            h = Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase;
            break;
        case InputKind.Phone:
            h = Qt.ImhDialableCharactersOnly;
            break;
        case InputKind.Url:
            h = Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase;
            break;
        case InputKind.Date:
        case InputKind.Number:
            h = Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText;
            break;
        }
        // A secret is not for the keyboard to learn or suggest.
        if (secret || control.masked)
            h |= Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase;
        return h;
    }

    visible: control.visible
    // Room for the focus ring between the caption and the input.
    spacing: 6

    Label {
        text: root.control.caption
        visible: text !== ""
        color: field.activeFocus ? Theme.emphasis : Theme.secondaryText
        font.pixelSize: 13
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 2
        Layout.fillWidth: true
        // Qt 6.4 tells a screen reader no name of an input that hides its
        // text; it hears the name from this group as the focus enters it.
        Accessible.role: Accessible.Grouping
        Accessible.name: field.echoMode === TextInput.Password ? root.control.spokenName : ""
        Accessible.description: field.echoMode === TextInput.Password ? root.control.spokenState : ""

        TextField {
            id: field

            objectName: root.control.name
            text: root.light ? root.control.text.substr(0, 1000) : root.control.text
            enabled: root.control.enabled
            placeholderText: root.control.placeholder
            // A text input keeps 32767 characters unless told otherwise,
            // and an edit would then store the cut text.
            maximumLength: 2147483647
            echoMode: root.control.masked ? TextInput.Password : TextInput.Normal
            inputMethodHints: root.hints()
            selectByMouse: true
            Layout.fillWidth: true
            // Material's hint grey stands only 2.7:1 on the light card: the
            // placeholder and the line take the theme's hint colour instead.
            placeholderTextColor: Theme.hint
            background: Rectangle {
                y: field.height - height - field.bottomPadding + 8
                implicitWidth: 120
                height: field.activeFocus || (field.enabled && field.hovered) ? 2 : 1
                color: field.activeFocus ? field.Material.accentColor : ((field.enabled && field.hovered) ? field.Material.primaryTextColor : Theme.hint)
            }
            Accessible.role: Accessible.EditableText
            Accessible.name: root.control.spokenName
            Accessible.description: root.control.spokenState
            // Only typing edits, and typing needs the focus, so the text
            // handed on is always the whole one.
            onTextEdited: {
                root.typed = text;
                root.control.edit(text);
            }
            // A text set by the screen (not typed) shows from its start.
            onTextChanged: {
                if (text !== root.typed)
                    cursorPosition = 0;
            }
            onActiveFocusChanged: {
                if (activeFocus)
                    root.editing = true;
            }
            onAccepted: root.accepted()
            Keys.onPressed: event => root.keyPressed(event)

            FocusRing {
                target: field
                anchors.topMargin: -2
                anchors.leftMargin: -6
                anchors.rightMargin: -6
                shown: field.activeFocus && field.focusReason !== Qt.MouseFocusReason
                cornerRadius: 4
            }

            FocusBinding {
                control: root.control
                item: field
            }

            Connections {
                // After a refused code, typing replaces what was typed.
                function onSelectAllRequested() {
                    field.selectAll();
                }

                target: root.control
            }
        }

        Row {
            id: trailingRow

            Layout.alignment: Qt.AlignVCenter
        }
    }

    StrengthLine {
        control: root.strength
    }
}
