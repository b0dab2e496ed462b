pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// The password generator of an editor, bound to its C++ generator: the
// options, the generated text and its strength. Enter uses the text, Esc
// cancels; the first option has the focus when it opens.
Dialog {
    id: dialog

    required property GeneratorPanel generator
    readonly property var texts: generator.texts

    objectName: "generatorDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 420)
    modal: true
    Component.onCompleted: {
        if (generator.open)
            open();
    }
    closePolicy: Popup.NoAutoClose
    title: generator.title
    onOpened: passphrase.forceActiveFocus(Qt.TabFocusReason)

    // Opened and closed by the generator (a binding of `visible` does not
    // survive the popup's own closing).
    Connections {
        function onOpenChanged() {
            if (dialog.generator.open)
                dialog.open();
            else
                dialog.close();
        }

        target: dialog.generator
    }

    // The options name each other by id; the item is made with the dialog.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 4
        // Esc cancels wherever the dialog's focus is (and is no back then).
        Keys.onShortcutOverride: event => {
            event.accepted = event.key === Qt.Key_Escape;
        }
        Keys.onEscapePressed: dialog.generator.cancel()

        // Enter uses the text wherever the focus is, in the length's input too.
        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: dialog.opened
            onActivated: dialog.generator.use()
        }

        Label {
            objectName: "generatorPreview"
            text: dialog.generator.preview
            font.family: "monospace"
            font.pixelSize: 16
            wrapMode: Text.WrapAnywhere
            color: Theme.text
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: dialog.texts.preview
        }

        Label {
            objectName: "generatorStrength"
            text: dialog.generator.strength
            color: Theme.secondaryText
            font.pixelSize: 12
            Layout.fillWidth: true
            Layout.bottomMargin: 8
        }

        Switch {
            id: passphrase

            objectName: "generatorPassphrase"
            text: dialog.texts.passphrase
            checked: dialog.generator.passphrase
            onToggled: dialog.generator.passphrase = checked
        }

        RowLayout {
            visible: !dialog.generator.passphrase

            Label {
                text: dialog.texts.length
                Layout.fillWidth: true
            }

            SpinBox {
                objectName: "generatorLength"
                from: dialog.generator.minLength
                to: dialog.generator.maxLength
                value: dialog.generator.length
                editable: true
                Accessible.name: dialog.texts.length
                onValueModified: dialog.generator.length = value
            }
        }

        Repeater {
            model: ["lower", "upper", "digits", "symbols", "avoidLookAlikes"]

            delegate: CheckBox {
                required property string modelData

                objectName: "generator_" + modelData
                visible: !dialog.generator.passphrase
                text: dialog.texts[modelData === "avoidLookAlikes" ? "avoid" : modelData]
                checked: dialog.generator[modelData]
                onToggled: dialog.generator[modelData] = checked
            }
        }

        RowLayout {
            visible: dialog.generator.passphrase

            Label {
                text: dialog.texts.words
                Layout.fillWidth: true
            }

            SpinBox {
                objectName: "generatorWords"
                from: dialog.generator.minWords
                to: dialog.generator.maxWords
                value: dialog.generator.words
                editable: true
                Accessible.name: dialog.texts.words
                onValueModified: dialog.generator.words = value
            }
        }

        RowLayout {
            visible: dialog.generator.passphrase

            Label {
                text: dialog.texts.separator
                Layout.fillWidth: true
            }

            TextField {
                objectName: "generatorSeparator"
                text: dialog.generator.separator
                maximumLength: 3
                Layout.preferredWidth: 64
                Accessible.name: dialog.texts.separator
                onTextEdited: dialog.generator.separator = text
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "generatorAgain"
            text: dialog.texts.again
            flat: true
            // Qt 6.4's type files miss the roles, which the running app has.
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: dialog.generator.regenerate()
        }

        Button {
            objectName: "generatorCancel"
            text: dialog.texts.cancel
            flat: true
            // Qt 6.4's type files miss the roles, which the running app has.
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            onClicked: dialog.generator.cancel()
        }

        Button {
            objectName: "generatorUse"
            text: dialog.texts.use
            enabled: dialog.generator.canUse
            highlighted: true
            // Qt 6.4's type files miss the roles, which the running app has.
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            onClicked: dialog.generator.use()
        }
    }
}
