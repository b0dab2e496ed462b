import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel

ApplicationWindow {
    id: window

    function showScreen() {
        page.setSource(navigator.view, {
                "screen": navigator.screen
            });
    }

    width: 420
    height: 820
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    // The window's title names what is on show: the message box while one
    // is up (as a dialog window of its own would), else the screen. The
    // platform adds the application's name.
    title: box.item && box.item.visible ? box.item.shownTitle : navigator.screen && navigator.screen.title !== "" ? navigator.screen.title : Qt.application.displayName
    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.accent
    Component.onCompleted: showScreen()

    Loader {
        id: page

        objectName: "page"
        anchors.fill: parent
        focus: true
    }

    Connections {
        function onScreenChanged() {
            window.showScreen();
        }

        target: navigator
    }

    Shortcut {
        sequences: ["Esc", "Alt+Left", "Back"]
        enabled: !messageBox.open
        onActivated: navigator.back()
    }

    // Locks from anywhere in the window, a message box included.
    Shortcut {
        sequence: "Ctrl+L"
        context: Qt.ApplicationShortcut
        onActivated: navigator.lock()
    }

    Notice {
        text: navigator.screen ? navigator.screen.notice : ""
    }

    // The box is made when the first one is asked for, not at start, and
    // then kept for the boxes that follow.
    Loader {
        id: box

        active: false
        sourceComponent: MessageBox {
            model: messageBox
        }

        Connections {
            function onChanged() {
                if (messageBox.open)
                    box.active = true;
            }

            target: messageBox
        }
    }
}
