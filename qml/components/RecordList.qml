pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavrel.Screens

// A list bound to a screen's list control: rows as cards, drawn by the
// screen's item renderer. The arrow keys, Home, End, Page Up and Page Down
// move the current row, Enter or a tap opens a row. The current row stays
// in full view, above the room kept free at the foot. Delegates are made
// only for the rows in view.
ListView {
    id: list

    required property Control control
    property int rowHeight: 0
    property int iconSize: 48
    property bool showArrow: true
    // Whether a second line may take two lines.
    property bool wrapSecondLine: false
    // Room kept free at the foot (for a floating button): the current row
    // stays above it.
    property int keepClearBottom: 0

    // The rows that fit in the part of the list in view.
    function pageRows() {
        const row = (currentItem ? currentItem.height : 64) + spacing;
        return Math.max(1, Math.floor((height - topMargin - bottomMargin) / row));
    }

    // Opens a row, noting first how far below the top of the view it
    // stands, so that back can show the list as it was.
    function open(index) {
        const item = itemAtIndex(index);
        control.noteOffset(item ? item.y - contentY : -1);
        control.activate(index);
    }

    // The current row, `offset` pixels below the top of the view, as the
    // user left it.
    function place(offset) {
        if (currentIndex < 0)
            return;
        positionViewAtIndex(currentIndex, ListView.Beginning);
        const item = itemAtIndex(currentIndex);
        if (!item)
            return;
        const top = originY - topMargin;
        const bottom = Math.max(top, originY + contentHeight + bottomMargin - height);
        contentY = Math.max(top, Math.min(bottom, item.y - offset));
    }

    function moveTo(index) {
        if (count > 0)
            currentIndex = Math.max(0, Math.min(count - 1, index));
    }

    // Qt 6.4's type files do not describe QAbstractItemModel.
    model: control.model // qmllint disable type
    visible: control.visible
    clip: true
    spacing: 8
    topMargin: 12
    bottomMargin: keepClearBottom + 12
    activeFocusOnTab: true
    keyNavigationWraps: false
    // The current row stays inside this range; at the ends of the list the
    // margins let it reach the range too. (No highlight item: Qt 6.4 makes
    // none from a file of bound components, and the range follows the
    // current row without one.)
    highlightRangeMode: ListView.ApplyRange
    preferredHighlightBegin: 12
    preferredHighlightEnd: height - keepClearBottom - 12
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List
    Accessible.name: control.caption
    Keys.onReturnPressed: open(currentIndex)
    Keys.onEnterPressed: open(currentIndex)
    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Home:
            moveTo(0);
            break;
        case Qt.Key_End:
            moveTo(count - 1);
            break;
        case Qt.Key_PageUp:
            moveTo(currentIndex - pageRows());
            break;
        case Qt.Key_PageDown:
            moveTo(currentIndex + pageRows());
            break;
        default:
            event.accepted = false;
            return;
        }
        event.accepted = true;
    }
    Component.onCompleted: currentIndex = control.currentIndex

    Connections {
        function onCurrentIndexChanged() {
            list.currentIndex = list.control.currentIndex;
        }

        function onPlaceOffsetChanged() {
            const offset = list.control.placeOffset;
            if (offset >= 0)
                list.place(offset);
        }

        target: list.control
    }

    FocusBinding {
        control: list.control
        item: list
    }

    ScrollBar.vertical: ScrollBar {
    }

    delegate: TwoLineRow {
        id: row

        readonly property bool marked: row.highlighted && list.activeFocus

        height: list.rowHeight > 0 ? list.rowHeight : implicitHeight
        iconSize: list.iconSize
        showArrow: list.showArrow
        wrapSecondLine: list.wrapSecondLine
        focusPolicy: Qt.NoFocus
        leftInset: 12
        rightInset: 12
        leftPadding: 28
        rightPadding: 20
        topPadding: 14
        bottomPadding: 14
        onClicked: list.open(row.index)

        background: Rectangle {
            radius: 12
            color: row.down ? Theme.rowPressed : row.marked ? Theme.rowMarked : Theme.card
            border.width: 1
            border.color: Theme.divider
        }

        // The current row of the list that has the keyboard focus, around
        // its card.
        FocusRing {
            target: row
            shown: row.marked
            gap: 1
            cornerRadius: 12
            anchors.leftMargin: row.leftInset - gap - border.width
            anchors.rightMargin: row.rightInset - gap - border.width
        }
    }
}
