pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel.Screens

// The password generator of an editor, bound to its C++ generator: what to
// make, its options, the generated text and its strength. Enter uses the
// text, Esc cancels; the choice of what to make has the focus when it opens.
// Every option is bound to its own property of the generator, by name.
Dialog {
    id: dialog

    required property GeneratorPanel generator
    readonly property var texts: generator.texts

    // On the card's colour, where the text buttons' emphasis is 4.5:1 or
    // more in both themes (Material's own dark dialog grey gives 4.35:1).
    Material.background: Theme.card
    // A number typed into a spin box counts before Enter uses the text or
    // "Generate again" draws: the box itself takes it only when it loses the
    // focus.
    function commitTyped() {
        if (dialog.generator.mode === GeneratorMode.Characters)
            dialog.generator.length = typedValue(lengthBox);
        else if (dialog.generator.mode === GeneratorMode.Words)
            dialog.generator.words = typedValue(wordsBox);
        else
            dialog.generator.digitCount = typedValue(digitsBox);
    }

    function typedValue(box: SpinBox): int {
        // The spin box's input is a TextInput in every style.
        const typed = box.valueFromText(box.contentItem.text, box.locale); // qmllint disable type
        return isNaN(typed) ? box.value : typed;
    }

    function focusMode() {
        if (dialog.generator.mode === GeneratorMode.Words)
            wordsMode.forceActiveFocus(Qt.TabFocusReason);
        else if (dialog.generator.mode === GeneratorMode.Digits)
            digitsMode.forceActiveFocus(Qt.TabFocusReason);
        else
            charactersMode.forceActiveFocus(Qt.TabFocusReason);
    }

    objectName: "generatorDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    // A view loaded without a window (a benchmark, a test) has no overlay.
    width: parent ? Math.min(parent.width - 32, 440) : 440
    modal: true
    Component.onCompleted: {
        if (generator.open)
            open();
    }
    closePolicy: Popup.NoAutoClose
    // Gone at once on closing: while the style's fade-out ran, the dialog
    // was still a modal popup on show, which blocks the window's shortcuts,
    // yet no longer held the focus, so a key pressed then (an Esc meant for
    // the editor) reached no one.
    exit: null
    title: generator.title
    onOpened: focusMode()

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

        // Enter uses the text wherever the focus is, in a number's input too.
        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: dialog.opened
            onActivated: {
                dialog.commitTyped();
                dialog.generator.use();
            }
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

        // What to make: three fixed buttons, one of them checked.
        RowLayout {
            spacing: 0
            Accessible.role: Accessible.Grouping
            Accessible.name: dialog.texts.mode

            RadioButton {
                id: charactersMode

                objectName: "generatorModeCharacters"
                text: dialog.texts.characters
                checked: dialog.generator.mode === GeneratorMode.Characters
                onToggled: dialog.generator.mode = GeneratorMode.Characters
            }

            RadioButton {
                id: wordsMode

                objectName: "generatorModeWords"
                text: dialog.texts.wordsMode
                checked: dialog.generator.mode === GeneratorMode.Words
                onToggled: dialog.generator.mode = GeneratorMode.Words
            }

            RadioButton {
                id: digitsMode

                objectName: "generatorModeDigits"
                text: dialog.texts.digitsMode
                checked: dialog.generator.mode === GeneratorMode.Digits
                onToggled: dialog.generator.mode = GeneratorMode.Digits
            }
        }

        RowLayout {
            visible: dialog.generator.mode === GeneratorMode.Characters

            Label {
                text: dialog.texts.length
                color: Theme.text
                Layout.fillWidth: true
            }

            SpinBox {
                id: lengthBox

                objectName: "generatorLength"
                from: dialog.generator.minLength
                to: dialog.generator.maxLength
                value: dialog.generator.length
                editable: true
                Accessible.name: dialog.texts.length
                onValueModified: dialog.generator.length = value
            }
        }

        CheckBox {
            objectName: "generator_lower"
            visible: dialog.generator.mode === GeneratorMode.Characters
            text: dialog.texts.lower
            checked: dialog.generator.lower
            onToggled: dialog.generator.lower = checked
        }

        CheckBox {
            objectName: "generator_upper"
            visible: dialog.generator.mode === GeneratorMode.Characters
            text: dialog.texts.upper
            checked: dialog.generator.upper
            onToggled: dialog.generator.upper = checked
        }

        CheckBox {
            objectName: "generator_digits"
            visible: dialog.generator.mode === GeneratorMode.Characters
            text: dialog.texts.digits
            checked: dialog.generator.digits
            onToggled: dialog.generator.digits = checked
        }

        CheckBox {
            objectName: "generator_symbols"
            visible: dialog.generator.mode === GeneratorMode.Characters
            text: dialog.texts.symbols
            checked: dialog.generator.symbols
            onToggled: dialog.generator.symbols = checked
        }

        CheckBox {
            objectName: "generator_avoidLookAlikes"
            visible: dialog.generator.mode === GeneratorMode.Characters
            text: dialog.texts.avoid
            checked: dialog.generator.avoidLookAlikes
            onToggled: dialog.generator.avoidLookAlikes = checked
        }

        RowLayout {
            visible: dialog.generator.mode === GeneratorMode.Words

            Label {
                text: dialog.texts.words
                color: Theme.text
                Layout.fillWidth: true
            }

            SpinBox {
                id: wordsBox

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
            visible: dialog.generator.mode === GeneratorMode.Words

            Label {
                text: dialog.texts.separator
                color: Theme.text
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

        RowLayout {
            visible: dialog.generator.mode === GeneratorMode.Digits

            Label {
                text: dialog.texts.digitCount
                color: Theme.text
                Layout.fillWidth: true
            }

            SpinBox {
                id: digitsBox

                objectName: "generatorDigits"
                from: dialog.generator.minDigits
                to: dialog.generator.maxDigits
                value: dialog.generator.digitCount
                editable: true
                Accessible.name: dialog.texts.digitCount
                onValueModified: dialog.generator.digitCount = value
            }
        }
    }

    footer: DialogButtonBox {
        // Esc cancels from the buttons too (and is no back then).
        Keys.onShortcutOverride: event => {
            event.accepted = event.key === Qt.Key_Escape;
        }
        Keys.onEscapePressed: dialog.generator.cancel()

        Button {
            objectName: "generatorAgain"
            text: dialog.texts.again
            flat: true
            Material.foreground: Theme.emphasis
            // Qt 6.4's type files miss the roles, which the running app has.
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: {
                dialog.commitTyped();
                dialog.generator.regenerate();
            }
        }

        Button {
            objectName: "generatorCancel"
            text: dialog.texts.cancel
            flat: true
            Material.foreground: Theme.emphasis
            // Qt 6.4's type files miss the roles, which the running app has.
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            onClicked: dialog.generator.cancel()
        }

        Button {
            objectName: "generatorUse"
            text: dialog.texts.use
            enabled: dialog.generator.canUse
            highlighted: true
            Material.accent: Theme.accent
            // Qt 6.4's type files miss the roles, which the running app has.
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            onClicked: {
                dialog.commitTyped();
                dialog.generator.use();
            }
        }
    }
}
