// The records of a user template: tmpl_data, every screen code that is not a
// built-in one (the empty code included). The list statement is followed by
// the template's id.
#include "kinds.h"

#include "screens/tmpl_data.h"

namespace tavrel::kinds {

RecordKind userTemplates() {
    // The form is read from the template's definition when the editor opens,
    // so this kind's editor is a class of its own, with a view of its own.
    return {
        .code = 0,
        .records = QStringLiteral("records of a user template"),
        .editorClass = QStringLiteral("tmpl_data"),
        .listStatement = QStringLiteral("select * from tmpl_data WHERE TMPLID="),
        .first = {QStringLiteral("F1"), true},
        .second = {QStringLiteral("F2"), true},
        .editor =
            {
                .table = QStringLiteral("tmpl_data"),
                .keyColumn = QStringLiteral("TDID"),
                .idLabel = QStringLiteral("lblROWID"),
            },
        .customEditor = editorClass<tmpl_data>(),
        .editorView = QStringLiteral("TemplateRecordView.qml"),
    };
}

} // namespace tavrel::kinds
