import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.App

// The modal message box. Enter presses the focused button (the box's
// default button when it opens), Esc answers Cancel or No (OK in a box with
// only OK), and Y and N (in German J and N) answer a Yes/No box.
// The footer holds two fixed button slots that take the names of the box on
// show; a set with one button hides the second. Nothing in the footer's
// layout is made or destroyed when one box follows another: Qt 6.4 crashes
// in a layout's polish when a Repeater inside it replaces its items.
Dialog {
    id: dialog

    required property MessageBoxModel model
    // Keys answer from the moment the box shows until it is answered.
    readonly property bool answering: visible && model.open
    // The box on show, kept while the box closes so that it does not go
    // blank during the closing transition: its buttons (MessageButton) and
    // the one that has the focus when it opens.
    property int shownCount: 0
    property int shownFirst: MessageButton.Ok
    property int shownSecond: MessageButton.Ok
    property int shownDefault: MessageButton.Ok
    property bool shownYesNo: false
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
        shownCount = model.buttonCount;
        shownFirst = model.firstButton;
        shownSecond = model.secondButton;
        shownDefault = model.defaultButton;
        shownYesNo = model.yesNo;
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
        const slot = secondButton.visible && secondButton.answer === shownDefault ? secondButton : firstButton;
        if (slot.visible)
            slot.forceActiveFocus();
    }

    // The image of each kind of icon.
    function iconName(icon) {
        switch (icon) {
        case MessageIcon.Add:
            return "msg_add";
        case MessageIcon.Alert:
            return "msg_alert";
        case MessageIcon.Cancel:
            return "msg_cancel";
        case MessageIcon.Clear:
            return "msg_clear";
        case MessageIcon.Close:
            return "msg_close";
        case MessageIcon.Delete:
            return "msg_delete";
        case MessageIcon.Edit:
            return "msg_edit";
        case MessageIcon.Help:
            return "msg_help";
        case MessageIcon.Info:
            return "msg_info";
        case MessageIcon.More:
            return "msg_more";
        case MessageIcon.Save:
            return "msg_save";
        }
        return "";
    }

    // One button slot: it answers with the button it is given (a
    // MessageButton button) and shows that button's caption, hidden while it
    // has none.
    component SlotButton: Button {
        id: slot

        property int answer: MessageButton.Ok
        property string name

        signal answered

        objectName: "messageButton" + name
        text: name
        visible: name !== ""
        flat: true
        focusPolicy: Qt.StrongFocus
        Material.foreground: Theme.emphasis
        Accessible.role: Accessible.Button
        Accessible.name: name
        onClicked: answered()
        Accessible.onPressAction: answered()
        Keys.onReturnPressed: answered()
        Keys.onEnterPressed: answered()

        FocusRing {
            target: slot
            shown: slot.activeFocus && slot.focusReason !== Qt.MouseFocusReason
            anchors.topMargin: slot.topInset - gap - border.width
            anchors.bottomMargin: slot.bottomInset - gap - border.width
            cornerRadius: 4
        }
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
        onActivated: dialog.model.dismiss()
    }

    Shortcut {
        //: The key that answers Yes: the first letter of the Yes button.
        sequence: qsTr("Y")
        enabled: dialog.answering && dialog.shownYesNo
        onActivated: dialog.model.answer(MessageButton.Yes)
    }

    Shortcut {
        //: The key that answers No: the first letter of the No button.
        sequence: qsTr("N")
        enabled: dialog.answering && dialog.shownYesNo
        onActivated: dialog.model.answer(MessageButton.No)
    }

    // A screen reader finds the box (a dialog named by its title) saying its
    // text as an alert.
    contentItem: RowLayout {
        spacing: 16
        Accessible.role: Accessible.AlertMessage
        Accessible.name: dialog.model.text

        Image {
            source: dialog.model.open ? Theme.asset(dialog.iconName(dialog.model.icon)) : ""
            visible: String(source) !== ""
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
            Accessible.ignored: true
        }
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        SlotButton {
            id: firstButton

            answer: dialog.shownFirst
            name: dialog.shownCount > 0 ? dialog.model.caption(dialog.shownFirst) : ""
            onAnswered: dialog.model.answer(answer)
        }

        SlotButton {
            id: secondButton

            answer: dialog.shownSecond
            name: dialog.shownCount > 1 ? dialog.model.caption(dialog.shownSecond) : ""
            onAnswered: dialog.model.answer(answer)
        }

        Item {
            Layout.preferredWidth: 8
        }
    }
}
