import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A list bound to a screen's list control: rows as cards, drawn by the
// screen's item renderer; arrow keys move, Enter or a tap opens a row.
// Delegates are made only for the rows in view.
ListView {
    id: list

    required property var control
    property int rowHeight: 0
    property int iconSize: 48
    property bool showArrow: true
    // Room kept free at the foot (for a floating button): the keyboard's
    // current row stays above it.
    property int keepClearBottom: 0

    model: control.model
    visible: control.visible
    currentIndex: control.currentIndex
    clip: true
    spacing: 8
    topMargin: 12
    bottomMargin: 12
    activeFocusOnTab: true
    highlightRangeMode: keepClearBottom > 0 ? ListView.ApplyRange : ListView.NoHighlightRange
    preferredHighlightBegin: topMargin
    preferredHighlightEnd: height - keepClearBottom
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List
    Accessible.name: control.caption
    Keys.onReturnPressed: control.activate(currentIndex)
    Keys.onEnterPressed: control.activate(currentIndex)
    onActiveFocusChanged: {
        if (activeFocus)
            control.noteFocus();
    }
    Component.onCompleted: {
        if (control.focused)
            forceActiveFocus();
    }

    Connections {
        function onFocusRequested() {
            list.forceActiveFocus();
        }

        target: list.control
    }

    ScrollBar.vertical: ScrollBar {
    }

    delegate: TwoLineRow {
        id: row

        readonly property bool marked: highlighted && list.activeFocus

        height: list.rowHeight > 0 ? list.rowHeight : implicitHeight
        iconSize: list.iconSize
        showArrow: list.showArrow
        focusPolicy: Qt.NoFocus
        leftInset: 12
        rightInset: 12
        leftPadding: 28
        rightPadding: 20
        topPadding: 14
        bottomPadding: 14
        onClicked: list.control.activate(index)

        background: Rectangle {
            radius: 12
            color: row.down ? "#e4e7f6" : row.marked ? "#eef0fb" : Theme.card
            border.width: row.marked ? 2 : 1
            border.color: row.marked ? Theme.primary : Theme.divider
        }
    }
}
