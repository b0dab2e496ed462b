pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Tavrel
import Tavrel.App
import Tavrel.Screens

// The vault screen: Back up now into a folder chosen in the platform's
// folder dialog; Export as CSV or JSON, after the screen's question, into
// a file named in its save dialog; another app's export chosen in its file
// dialog, then what each of its items becomes, then Import or Cancel.
Page {
    id: root

    required property VaultScreen screen

    objectName: "VaultView"

    background: Rectangle {
        color: Theme.background
    }

    header: TitleBar {
        screen: root.screen
    }

    // Qt's own dialogs, drawn in the window where the platform has none,
    // answer Tab, Enter and the first focus as the rest of the app does;
    // the ring marks their focused control.
    DialogKeys {
        id: dialogKeys
    }

    FocusRing {
        target: dialogKeys.focusItem
        shown: dialogKeys.focusItem !== null
        gap: dialogKeys.focusOnRow ? -4 : 2
    }

    // Made when the screen asks for a file, so that the view costs no dialog
    // until then.
    Component {
        id: fileDialogComponent

        FileDialog {
            objectName: "importFileDialog"
            title: root.screen.importButton.caption
            fileMode: FileDialog.OpenFile
            nameFilters: [qsTr("Exports (*.csv *.xml *.json)"), qsTr("All files (*)")]
            onAccepted: {
                root.screen.planImportOf(selectedFile);
                destroy();
            }
            onRejected: destroy()
        }
    }

    Component {
        id: exportDialogComponent

        FileDialog {
            objectName: "exportFileDialog"
            fileMode: FileDialog.SaveFile
            onAccepted: {
                root.screen.exportTo(selectedFile);
                destroy();
            }
            onRejected: destroy()
        }
    }

    Component {
        id: folderDialogComponent

        FolderDialog {
            objectName: "backupFolderDialog"
            title: root.screen.backupButton.caption
            onAccepted: {
                root.screen.backUpTo(selectedFolder);
                destroy();
            }
            onRejected: destroy()
        }
    }

    Connections {
        target: root.screen

        function onFolderWanted() {
            const dialog = folderDialogComponent.createObject(root) as FolderDialog;
            dialog.open();
            dialogKeys.dialog = dialog;
        }

        function onExportFileWanted(folder: url, title: string, filter: string, suffix: string) {
            const dialog = exportDialogComponent.createObject(root, {
                    "currentFolder": folder,
                    "title": title,
                    "nameFilters": [filter],
                    "defaultSuffix": suffix
                }) as FileDialog;
            dialog.open();
            dialogKeys.dialog = dialog;
        }

        function onFileWanted() {
            const dialog = fileDialogComponent.createObject(root) as FileDialog;
            dialog.open();
            dialogKeys.dialog = dialog;
        }
    }

    ColumnLayout {
        // A readable width in a wide window, centred.
        width: Math.min(parent.width - 48, Theme.contentWidth)
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 24
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        ControlLabel {
            control: root.screen.backupNote
            wrapMode: Text.Wrap
            font.pixelSize: 15
            lineHeight: 1.2
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        ActionButton {
            control: root.screen.backupButton
            icon.source: Theme.asset("save_glyph")
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            Layout.alignment: Qt.AlignHCenter
        }

        // While a backup runs: the pages copied, then the check of the copy.
        ProgressBar {
            objectName: "barBackup"
            visible: root.screen.backingUp
            from: 0
            to: 1
            value: root.screen.backupProgress
            indeterminate: root.screen.backupChecking
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.screen.backupProgressLine.caption
            Accessible.description: root.screen.backupProgressLine.text
        }

        ControlLabel {
            control: root.screen.backupProgressLine
            font.pixelSize: 15
            color: Theme.secondaryText
            Layout.alignment: Qt.AlignHCenter
        }

        ControlLabel {
            control: root.screen.exportNote
            wrapMode: Text.Wrap
            font.pixelSize: 15
            lineHeight: 1.2
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 12
            Layout.alignment: Qt.AlignHCenter

            ActionButton {
                control: root.screen.exportCsvButton
            }

            ActionButton {
                control: root.screen.exportJsonButton
            }
        }

        ControlLabel {
            control: root.screen.importNote
            wrapMode: Text.Wrap
            font.pixelSize: 15
            lineHeight: 1.2
            color: Theme.secondaryText
            Layout.fillWidth: true
        }

        ActionButton {
            control: root.screen.importButton
            highlighted: true
            icon.source: Theme.asset("open")
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            Layout.alignment: Qt.AlignHCenter
        }

        ControlLabel {
            control: root.screen.planSummary
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.bold: true
            color: Theme.text
            Layout.fillWidth: true
            Layout.topMargin: 8
        }

        RecordList {
            objectName: root.screen.planList.name
            control: root.screen.planList
            showArrow: false
            wrapSecondLine: true
            iconSize: 0
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        // Keeps the note and the button at the top while no plan is shown.
        Item {
            visible: !root.screen.planList.visible
            Layout.fillHeight: true
        }

        RowLayout {
            visible: root.screen.importNowButton.visible
            spacing: 12
            Layout.alignment: Qt.AlignHCenter

            ActionButton {
                control: root.screen.cancelButton
                flat: true
            }

            ActionButton {
                control: root.screen.importNowButton
                highlighted: true
            }
        }
    }
}
