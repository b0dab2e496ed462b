import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The modal message box. Enter presses the focused button (the box's
// default button when it opens), Esc answers Cancel or No (OK in a box with
// only OK), and Y and N answer a Yes/No box.
// The footer holds two fixed button slots that take the names of the box on
// show; a set with one button hides the second. Nothing in the footer's
// layout is made or destroyed when one box follows another: Qt 6.4 crashes
// in a layout's polish when a Repeater inside it replaces its items.
Dialog {
    id: dialog

    required property var model
    readonly property bool yesNo: model.buttons.indexOf("Yes") >= 0
    // Keys answer from the moment the box shows until it is answered.
    readonly property bool answering: visible && model.open
    // The box on show, kept while the box closes so that it does not go
    // blank during the closing transition.
    property var shownButtons: []
    property string shownDefault: ""
    property string shownTitle: ""
    // The item that had the keyboard before the first box, which gets it
    // back when the last box has closed (if it is still on show).
    property Item returnFocusTo: null
    // Whether a box waits for its answer (one may follow another at once).
    property bool waiting: false

    // Opens, follows or closes the box as the model says. A box takes the
    // keyboard the moment it shows, on its default button, so a key pressed
    // during the opening transition already answers it.
    function follow() {
        if (!model.open) {
            waiting = false;
            if (visible)
                close();
            return;
        }
        shownButtons = model.buttons;
        shownDefault = model.defaultButton;
        shownTitle = model.title;
        if (!waiting) {
            const window = parent.Window.window;
            const focused = window ? window.activeFocusItem : null;
            if (focused !== firstButton && focused !== secondButton)
                returnFocusTo = focused;
        }
        waiting = true;
        // Also while a box that was answered is still closing.
        open();
        focusDefaultButton();
    }

    function focusDefaultButton() {
        const slot = secondButton.visible && secondButton.name === shownDefault ? secondButton : firstButton;
        if (slot.visible)
            slot.forceActiveFocus();
    }

    // One button slot: it shows the name it is given, hidden while it has
    // none.
    component SlotButton: Button {
        property string name

        signal answered

        objectName: "messageButton" + name
        text: name
        visible: name !== ""
        flat: true
        Material.foreground: Theme.primary
        Accessible.name: name
        onClicked: answered()
        Keys.onReturnPressed: answered()
        Keys.onEnterPressed: answered()
    }

    objectName: "messageBox"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 420)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: shownTitle
    onClosed: {
        if (returnFocusTo && returnFocusTo.visible && returnFocusTo.enabled)
            returnFocusTo.forceActiveFocus();
        returnFocusTo = null;
    }
    Component.onCompleted: follow()

    Connections {
        function onChanged() {
            dialog.follow();
        }

        target: dialog.model
    }

    Shortcut {
        sequence: "Esc"
        enabled: dialog.answering
        onActivated: dialog.model.answer("escape")
    }

    Shortcut {
        sequence: "Y"
        enabled: dialog.answering && dialog.yesNo
        onActivated: dialog.model.answer("Yes")
    }

    Shortcut {
        sequence: "N"
        enabled: dialog.answering && dialog.yesNo
        onActivated: dialog.model.answer("No")
    }

    contentItem: RowLayout {
        spacing: 16

        Image {
            source: dialog.model.icon
            visible: source.toString() !== ""
            sourceSize.width: 96
            sourceSize.height: 96
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.alignment: Qt.AlignTop
        }

        Label {
            objectName: "messageText"
            text: dialog.model.text
            wrapMode: Text.Wrap
            font.pixelSize: 16
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        SlotButton {
            id: firstButton

            name: dialog.shownButtons.length > 0 ? dialog.shownButtons[0] : ""
            onAnswered: dialog.model.answer(name)
        }

        SlotButton {
            id: secondButton

            name: dialog.shownButtons.length > 1 ? dialog.shownButtons[1] : ""
            onAnswered: dialog.model.answer(name)
        }

        Item {
            Layout.preferredWidth: 8
        }
    }
}
