pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts

// A date of the expiry watch in a list: the kind's icon, the record's first
// line, the kind and the holder, when the date falls, and its state in
// words beside its colour ("Expired", "Due"). The texts come from the
// screen's model.
ItemDelegate {
    id: row

    required property int index
    required property string firstLine
    required property string secondLine
    required property string kind
    required property string when
    required property string status
    required property string statusName
    required property string date
    // The row's roles; the icon role is read through it, since `icon` is
    // taken by the delegate's own (final) button icon.
    required property var model
    readonly property url rowIcon: model.icon ?? ""
    readonly property bool marked: highlighted && !!ListView.view && ListView.view.activeFocus
    readonly property color stateColor: status === "expired" ? Theme.danger : status === "due" ? Theme.warningText : Theme.secondaryText

    width: ListView.view ? ListView.view.width : implicitWidth
    highlighted: ListView.isCurrentItem
    focusPolicy: Qt.NoFocus
    leftInset: 12
    rightInset: 12
    leftPadding: 24
    rightPadding: 20
    topPadding: 12
    bottomPadding: 12
    Accessible.role: Accessible.ListItem
    Accessible.name: kind + (firstLine !== "" ? ", " + firstLine : "") + (secondLine !== "" ? ", " + secondLine : "") + ", " + when + (statusName !== "" ? ", " + statusName : "") + (date !== "" ? ", " + date : "")

    background: Rectangle {
        radius: 12
        color: row.down ? Theme.rowPressed : row.marked ? Theme.rowMarked : Theme.card
        border.width: 1
        border.color: Theme.divider
    }

    contentItem: RowLayout {
        spacing: 14

        Image {
            source: row.rowIcon
            visible: String(row.rowIcon) !== ""
            sourceSize.width: 80
            sourceSize.height: 80
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: row.firstLine !== "" ? row.firstLine : row.kind
                font.pixelSize: 16
                font.weight: Font.Medium
                color: Theme.text
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Label {
                text: row.secondLine !== "" ? row.kind + " \u00b7 " + row.secondLine : row.kind
                font.pixelSize: 14
                color: Theme.secondaryText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Label {
                objectName: "watchWhen"
                text: row.date !== "" ? row.when + " \u00b7 " + row.date : row.when
                font.pixelSize: 14
                font.weight: row.status !== "" ? Font.DemiBold : Font.Normal
                color: row.stateColor
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        // The state in words, on its colour: never the colour alone.
        Label {
            objectName: "watchState"
            visible: row.statusName !== ""
            text: row.statusName
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: row.status === "expired" ? Theme.dangerText : Theme.warningText
            leftPadding: 8
            rightPadding: 8
            topPadding: 3
            bottomPadding: 3
            Layout.alignment: Qt.AlignTop

            background: Rectangle {
                radius: 8
                color: row.status === "expired" ? Theme.danger : Theme.warningBackground
                border.width: 1
                border.color: row.status === "expired" ? Theme.danger : Theme.warningBorder
            }
        }

        IconImage {
            source: Theme.asset("next")
            color: Theme.secondaryText
            sourceSize.width: 48
            sourceSize.height: 48
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }
    }

    // The current row of the list that has the keyboard focus, around its
    // card.
    FocusRing {
        target: row
        shown: row.marked
        gap: 1
        cornerRadius: 12
        anchors.leftMargin: row.leftInset - gap - border.width
        anchors.rightMargin: row.rightInset - gap - border.width
    }
}
