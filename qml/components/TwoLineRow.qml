import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A list row: an optional icon, a main line, a second line and the "next"
// arrow. The lines come from the screen's item renderer.
ItemDelegate {
    id: row

    required property int index
    required property string firstLine
    required property string secondLine
    // The row's roles; the icon role is read through it, since `icon` is
    // taken by the delegate's own (final) button icon.
    required property var model
    readonly property url rowIcon: model.icon ?? ""
    property int iconSize: 48
    property bool showArrow: true

    width: ListView.view ? ListView.view.width : implicitWidth
    highlighted: ListView.isCurrentItem
    Accessible.name: secondLine !== "" ? firstLine + ", " + secondLine : firstLine

    contentItem: RowLayout {
        spacing: 16

        Image {
            source: row.rowIcon
            visible: row.rowIcon.toString() !== ""
            sourceSize.width: row.iconSize * 2
            sourceSize.height: row.iconSize * 2
            Layout.preferredWidth: row.iconSize
            Layout.preferredHeight: row.iconSize
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: row.firstLine
                font.pixelSize: 16
                font.weight: Font.Medium
                color: Theme.text
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Label {
                text: row.secondLine
                visible: text !== ""
                font.pixelSize: 14
                color: Theme.secondaryText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Image {
            source: Theme.asset("next")
            visible: row.showArrow
            sourceSize.width: 48
            sourceSize.height: 48
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            opacity: 0.45
        }
    }
}
