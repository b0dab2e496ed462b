pragma Singleton
import QtQuick

QtObject {
    readonly property color primary: "#283593"
    readonly property color primaryDark: "#1a237e"
    readonly property color accent: "#00897b"
    readonly property color background: "#f5f6fa"
    readonly property color card: "#ffffff"
    readonly property color text: "#1f2333"
    readonly property color secondaryText: "#5f6577"
    readonly property color hint: "#8a90a2"
    readonly property color danger: "#c62828"
    readonly property color divider: "#e3e5ee"
    readonly property string assets: "qrc:/tavrel/asset/"

    function asset(name) {
        return assets + name + ".png";
    }
}
