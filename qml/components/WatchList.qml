pragma ComponentBehavior: Bound
import QtQuick

// A list of the expiry watch's dates, bound to a screen's list control: a
// record list whose rows are WatchRows. (Sections, when the list has them,
// are given where it is used: Qt 6.4 makes no section delegate that a file
// with a bound component behaviour declares.)
RecordList {
    id: list

    delegate: WatchRow {
        onClicked: list.control.activate(index)
    }
}
