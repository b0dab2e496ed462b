import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel

// Every record editor: the title bar, a scrolling form laid out from the
// screen's form entries (inputs with their captions, show toggles and the
// buttons beside them), and Save / Cancel at the foot.
Page {
    id: root

    required property var screen
    readonly property var idLabel: screen.controls[screen.idLabel]
    readonly property var save: screen.controls.btnSave
    readonly property var cancel: screen.controls.btnCancel

    // Keeps the item with the keyboard focus in sight when it lies in the form.
    function reveal(item) {
        let inForm = false;
        for (let p = item; p; p = p.parent) {
            if (p === form) {
                inForm = true;
                break;
            }
        }
        if (!inForm)
            return;
        const top = item.mapToItem(flick.contentItem, 0, 0).y - 32;
        const bottom = top + item.height + 64;
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top);
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(Math.max(0, flick.contentHeight - flick.height), bottom - flick.height);
    }

    // Reveals `item` if the keyboard focus is still inside it (a later move
    // of the focus wins over an earlier request).
    function revealIfFocused(item) {
        for (let p = root.Window.activeFocusItem; p; p = p.parent) {
            if (p === item) {
                reveal(item);
                return;
            }
        }
    }

    objectName: "RecordEditorView"

    Shortcut {
        sequence: "Ctrl+S"
        enabled: !root.screen.generator.open
        onActivated: root.save.tap()
    }

    GeneratorDialog {
        generator: root.screen.generator
    }

    Connections {
        function onActiveFocusItemChanged() {
            if (root.Window.activeFocusItem)
                root.reveal(root.Window.activeFocusItem);
        }

        target: root.Window.window
    }

    // The id label holds the record's key; it is never edited or shown.
    Label {
        objectName: root.screen.idLabel
        visible: false
        text: root.idLabel.text
        Accessible.name: root.idLabel.caption
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form

            x: 12
            y: 16
            width: flick.width - 24
            spacing: 12

            Repeater {
                model: root.screen.form

                delegate: ColumnLayout {
                    id: section

                    required property var modelData

                    spacing: 6
                    Layout.fillWidth: true

                    Label {
                        text: section.modelData.title
                        visible: text !== ""
                        color: Theme.primary
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        font.capitalization: Font.AllUppercase
                        font.letterSpacing: 0.8
                        leftPadding: 4
                        Layout.topMargin: 4
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Rectangle {
                        radius: 12
                        color: Theme.card
                        border.color: Theme.divider
                        implicitHeight: fields.implicitHeight + 32
                        Layout.fillWidth: true

                        ColumnLayout {
                            id: fields

                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 14

                            Repeater {
                                model: section.modelData.fields

                                delegate: Loader {
                                    id: entry

                                    required property var modelData
                                    readonly property var control: root.screen.controls[modelData.name]
                                    readonly property var group: modelData.group !== "" ? root.screen.controls[modelData.group] : null

                                    objectName: modelData.group
                                    visible: (group ? group.visible : true) && control.visible
                                    Layout.fillWidth: true
                                    sourceComponent: modelData.kind === "area" ? areaField : modelData.kind === "label" ? labelField : lineField

                                    // The input at fault may hold the focus already and
                                    // still lie out of sight: bring it back into view.
                                    Connections {
                                        function onFocusRequested() {
                                            if (entry.item)
                                                Qt.callLater(root.revealIfFocused, entry.item);
                                        }

                                        target: entry.control
                                    }

                                    Component {
                                        id: lineField

                                        ColumnLayout {
                                            spacing: 0

                                            LabelledInput {
                                                id: input

                                                control: entry.control
                                                Layout.fillWidth: true

                                                Binding {
                                                    target: input.field
                                                    property: "inputMethodHints"
                                                    value: entry.modelData.inputHints
                                                    when: entry.modelData.inputHints !== 0
                                                }

                                                Repeater {
                                                    model: entry.modelData.buttons

                                                    delegate: FieldButton {
                                                        required property var modelData

                                                        control: root.screen.controls[modelData.name]
                                                        iconName: modelData.icon
                                                        checkedIconName: modelData.checkedIcon
                                                    }
                                                }
                                            }

                                            StrengthLine {
                                                control: entry.modelData.strength !== "" ? root.screen.controls[entry.modelData.strength] : null
                                            }
                                        }
                                    }

                                    Component {
                                        id: areaField

                                        LabelledArea {
                                            control: entry.control
                                        }
                                    }

                                    Component {
                                        id: labelField

                                        ColumnLayout {
                                            visible: entry.control.visible
                                            spacing: 2

                                            Label {
                                                text: entry.control.caption
                                                visible: text !== ""
                                                color: Theme.secondaryText
                                                font.pixelSize: 13
                                            }

                                            Label {
                                                objectName: entry.control.name
                                                text: entry.control.text
                                                color: Theme.text
                                                font.pixelSize: 16
                                                elide: Text.ElideRight
                                                Layout.fillWidth: true
                                                Accessible.role: Accessible.StaticText
                                                Accessible.name: entry.control.caption + " " + text
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        ScrollIndicator.vertical: ScrollIndicator {
        }
    }

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    footer: Pane {
        padding: 12
        Material.elevation: 6
        Material.background: Theme.card

        RowLayout {
            anchors.fill: parent
            spacing: 12

            ActionButton {
                control: root.cancel
                flat: true
                Material.foreground: root.screen.existing ? Theme.danger : Theme.primary
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }

            ActionButton {
                control: root.save
                highlighted: true
                Material.accent: Theme.primary
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                ToolTip.visible: hovered
                ToolTip.text: root.save.caption + " (Ctrl+S)"
                ToolTip.delay: 600
            }
        }
    }
}
