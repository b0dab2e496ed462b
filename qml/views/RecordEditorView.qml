pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavrel
import Tavrel.Screens

// Every record editor: the title bar, a scrolling form laid out from the
// screen's form entries (inputs with their captions, show toggles and the
// buttons beside them), and Save / Cancel at the foot.
Page {
    id: root

    required property FormScreen screen
    readonly property Control idLabel: screen.control(screen.idLabel)
    readonly property Control save: screen.saveButton
    readonly property Control cancel: screen.cancelButton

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
        enabled: !(root.screen.generator && root.screen.generator.open)
        onActivated: root.save.tap()
    }

    Shortcut {
        sequence: "Ctrl+Shift+H"
        enabled: !!root.screen.historyButton && root.screen.historyButton.visible && !(root.screen.generator && root.screen.generator.open)
        onActivated: root.screen.historyButton.tap()
    }

    // The password generator, for a screen whose inputs offer one (a
    // Loader cannot make an inline component of this bound file).
    Loader {
        Component.onCompleted: {
            if (root.screen.generator)
                setSource(Qt.resolvedUrl("../components/GeneratorDialog.qml"), {
                        "generator": root.screen.generator
                    });
        }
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

            // A readable width in a wide window, centred.
            width: Math.min(flick.width - 24, Theme.contentWidth)
            x: (flick.width - width) / 2
            y: 16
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
                        color: Theme.emphasis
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
                                    readonly property Control control: root.screen.control(modelData.name)
                                    readonly property Control group: modelData.group !== "" ? root.screen.control(modelData.group) : null

                                    objectName: modelData.group
                                    visible: (group ? group.visible : true) && control.visible
                                    Layout.fillWidth: true
                                    // Each kind of entry is a component of its own (a Loader
                                    // cannot make an inline component of a bound file in Qt 6.4).
                                    Component.onCompleted: {
                                        if (modelData.kind === Control.Area)
                                            setSource(Qt.resolvedUrl("../components/LabelledArea.qml"), {
                                                    "control": control
                                                });
                                        else if (modelData.kind === Control.Label)
                                            setSource(Qt.resolvedUrl("../components/FormLabel.qml"), {
                                                    "control": control
                                                });
                                        else
                                            setSource(Qt.resolvedUrl("../components/FormLine.qml"), {
                                                    "control": control,
                                                    "screen": root.screen,
                                                    "entry": modelData
                                                });
                                    }

                                    // The input at fault may hold the focus already and
                                    // still lie out of sight: bring it back into view.
                                    Connections {
                                        function onFocusRequested() {
                                            if (entry.item)
                                                // Qt 6.4's type files give Qt.callLater as a property.
                                                Qt.callLater(root.revealIfFocused, entry.item); // qmllint disable type
                                        }

                                        target: entry.control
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

        BarButton {
            control: root.screen.historyButton
            iconName: "logs"
        }
    }

    footer: Pane {
        padding: 12
        Material.elevation: 6
        Material.background: Theme.card

        // As wide as the form, centred.
        RowLayout {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, Theme.contentWidth - 32)
            spacing: 12

            ActionButton {
                control: root.cancel
                flat: true
                Material.foreground: root.screen.existing ? Theme.danger : Theme.emphasis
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
