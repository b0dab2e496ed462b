import QtQuick
import QtQuick.Controls
import Tavrel

// The template designer, laid out as the editors are: the name and the
// description, then the nineteen field titles, with Save / Cancel at the foot.
RecordEditorView {
    id: root

    objectName: "TemplateDesignerView"

    // The row id of the template's definition; never edited or shown.
    Label {
        objectName: "lblTMPLDEFID"
        visible: false
        text: root.screen.control("lblTMPLDEFID").text
        Accessible.name: root.screen.control("lblTMPLDEFID").caption
    }
}
