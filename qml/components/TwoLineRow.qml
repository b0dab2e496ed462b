import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts

// A list row: an optional icon, a main line, a second line and the "next"
// arrow. The lines come from the screen's item renderer. A search result
// that matched in a field beyond the two lines shows that field
// ("Account holder: J. Morgan") in the second line's place.
ItemDelegate {
    id: row

    required property int index
    required property string firstLine
    required property string secondLine
    // The row's roles; the icon role is read through it, since `icon` is
    // taken by the delegate's own (final) button icon.
    required property var model
    readonly property url rowIcon: model.icon ?? ""
    readonly property string matchedField: model.matchedField ?? ""
    readonly property string shownSecondLine: matchedField !== "" ? matchedField : secondLine
    property int iconSize: 48
    property bool showArrow: true
    // Whether the second line may wrap to a second line of its own.
    property bool wrapSecondLine: false

    width: ListView.view ? ListView.view.width : implicitWidth
    highlighted: ListView.isCurrentItem
    Accessible.role: Accessible.ListItem
    Accessible.name: shownSecondLine !== "" ? firstLine + ", " + shownSecondLine : firstLine

    contentItem: RowLayout {
        spacing: 16

        Image {
            source: row.rowIcon
            visible: String(row.rowIcon) !== ""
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
                text: row.shownSecondLine
                visible: text !== ""
                font.pixelSize: 14
                font.italic: row.matchedField !== ""
                color: Theme.secondaryText
                wrapMode: row.wrapSecondLine ? Text.Wrap : Text.NoWrap
                maximumLineCount: row.wrapSecondLine ? 2 : 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        // The arrow is a glyph, tinted to the theme's text.
        IconImage {
            source: Theme.asset("next")
            visible: row.showArrow
            color: Theme.secondaryText
            sourceSize.width: 48
            sourceSize.height: 48
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }
    }
}
