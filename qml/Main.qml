import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel
import Tavrel.App
import Tavrel.Screens

ApplicationWindow {
    id: window

    required property Navigator navigator
    required property MessageBoxModel messageBox
    // What stands at the foot of the screen on show (its banner or its
    // buttons); the notice shows above it.
    // The screen on show and its view, set as each is shown.
    property Screen screen: null
    property Page shownPage: null
    readonly property real footerHeight: shownPage && shownPage.footer && shownPage.footer.visible ? shownPage.footer.height : 0

    function showScreen() {
        screen = navigator.screen;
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
    // platform adds the application's name. (Qt 6.4's type files miss
    // Qt.application.displayName, which the running app has.)
    // qmllint disable type
    title: box.item && box.item.visible ? box.item.shownTitle : screen && screen.title !== "" ? screen.title : Qt.application.displayName
    // qmllint enable type
    // The theme is the system's choice unless QT_QUICK_CONTROLS_MATERIAL_THEME
    // names one (qtquickcontrols2.conf says System).
    Material.primary: Theme.primary
    Material.accent: Theme.controlAccent
    Component.onCompleted: {
        Theme.dark = Qt.binding(() => window.Material.theme === Material.Dark);
        showScreen();
    }

    Loader {
        id: page

        objectName: "page"
        anchors.fill: parent
        focus: true
        onLoaded: window.shownPage = item
    }

    Connections {
        function onScreenChanged() {
            window.showScreen();
        }

        target: window.navigator
    }

    Shortcut {
        sequences: ["Esc", "Alt+Left", "Back"]
        enabled: !window.messageBox.open
        onActivated: window.navigator.back()
    }

    // Locks from anywhere in the window, a message box included.
    Shortcut {
        sequence: "Ctrl+L"
        context: Qt.ApplicationShortcut
        onActivated: window.navigator.lock()
    }

    Notice {
        text: window.screen ? window.screen.notice : ""
        above: window.footerHeight
    }

    // The box is made when the first one is asked for, not at start, and
    // then kept for the boxes that follow.
    Loader {
        id: box

        active: false
        sourceComponent: MessageBox {
            // Made in the Loader's context, where `window` is known.
            model: window.messageBox // qmllint disable unqualified
        }

        Connections {
            function onChanged() {
                if (window.messageBox.open)
                    box.active = true;
            }

            target: window.messageBox
        }
    }
}
