import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The modal message box. Enter presses the focused button (the first one
// when the box opens), Esc answers Cancel or No (OK in a box with only OK),
// and Y and N answer a Yes/No box.
Dialog {
    id: dialog

    required property var model
    readonly property bool yesNo: model.buttons.indexOf("Yes") >= 0
    // The buttons of the box on show, kept while the box closes: a Repeater
    // in a layout that loses all its items as the box closes crashes Qt 6.4
    // at the next polish.
    property var shownButtons: []

    function keepButtons() {
        if (!model.open)
            return;
        shownButtons = model.buttons;
        // A box that follows another while the dialog stays open gets the
        // focus on its first button too, once its buttons are there.
        if (opened)
            Qt.callLater(focusFirstButton);
    }

    function focusFirstButton() {
        if (buttons.count > 0)
            buttons.itemAt(0).forceActiveFocus();
    }

    objectName: "messageBox"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 420)
    modal: true
    visible: model.open
    closePolicy: Popup.NoAutoClose
    title: model.title
    onOpened: focusFirstButton()
    Component.onCompleted: keepButtons()

    Connections {
        function onChanged() {
            dialog.keepButtons();
        }

        target: dialog.model
    }

    Shortcut {
        sequence: "Esc"
        enabled: dialog.opened
        onActivated: dialog.model.answer("escape")
    }

    Shortcut {
        sequence: "Y"
        enabled: dialog.opened && dialog.yesNo
        onActivated: dialog.model.answer("Yes")
    }

    Shortcut {
        sequence: "N"
        enabled: dialog.opened && dialog.yesNo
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

        Repeater {
            id: buttons

            model: dialog.shownButtons

            delegate: Button {
                required property string modelData

                objectName: "messageButton" + modelData
                text: modelData
                flat: true
                Material.foreground: Theme.primary
                Accessible.name: modelData
                onClicked: dialog.model.answer(modelData)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }

        Item {
            Layout.preferredWidth: 8
        }
    }
}
