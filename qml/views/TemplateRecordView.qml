import QtQuick
import Tavrel

// A record of a user template: the editor view, whose rows the template's
// titles shape, and a note in their place when the template has no titles.
RecordEditorView {
    id: root

    objectName: "TemplateRecordView"

    EmptyNote {
        control: root.screen.control("lblNoDefinition")
    }
}
