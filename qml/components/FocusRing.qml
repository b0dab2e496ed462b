import QtQuick

// The mark of the keyboard focus: a ring in the focus colour just outside
// the control, with a gap of the surface's colour between, shown while the
// control has the focus and it did not come from a click or a tap.
Rectangle {
    id: ring

    required property Item target
    property bool shown: target.activeFocus
    // The ring's colour: the focus colour on a surface, white on the title
    // bar.
    property color ringColor: Theme.focus
    property real gap: 2
    property real cornerRadius: 6

    objectName: "focusRing"
    parent: target
    anchors.fill: parent
    anchors.margins: -(gap + border.width)
    radius: cornerRadius + gap + border.width
    color: "transparent"
    border.width: 2
    border.color: ringColor
    visible: shown
    z: 100
}
