import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The yardstick of the start-up benchmark: an empty Material window of the
// app's size.
ApplicationWindow {
    width: 420
    height: 820
    visible: true
    title: "Bare"
    Material.theme: Material.Light
}
