// The records of a user template: tmpl_data, every category code that is not a
// built-in one (the empty code included). The list statement is followed by
// the template's id.
#include "kinds.h"

#include <QCoreApplication>

#include "screens/template_fields.h"

namespace tavrel::kinds {

EditorDescription templateRecordForm(const QString& firstTitle) {
    EditorDescription d;
    d.table = QStringLiteral("tmpl_data");
    d.keyColumn = QStringLiteral("TDID");
    d.idLabel = QStringLiteral("lblROWID");
    d.fields.push_back(Field::label(QStringLiteral("lblTmplID"), QStringLiteral("TMPLID"),
                                    QT_TRANSLATE_NOOP("Kinds", "Template number")));
    for (int i = 1; i <= template_fields::kCount; ++i) {
        // Every value of a template record is stored encrypted and can be
        // copied; the fields the designer marked secret are masked too, with
        // a show toggle, a generator and a strength line. Until the editor
        // knows which those are, every field is described as one.
        d.fields.push_back(Field::line(template_fields::input(i), template_fields::column(i), {})
                               .secret()
                               .masked(template_fields::showToggle(i),
                                       template_fields::showOperation(i),
                                       QT_TRANSLATE_NOOP("Kinds", "Show"))
                               .inGroup(template_fields::group(i))
                               .with(template_fields::copyButton(i), FieldAction::Copy,
                                     QT_TRANSLATE_NOOP("Kinds", "Copy"))
                               .with(template_fields::generateButton(i), FieldAction::Generate,
                                     QT_TRANSLATE_NOOP("Kinds", "Generate")));
    }
    d.checks = {Check::empty(template_fields::input(1),
                             QCoreApplication::translate("Kinds", "Enter %1 !").arg(firstTitle))};
    return d;
}

RecordKind userTemplates() {
    // The form's captions are the template's titles, read from its
    // definition when the editor opens (tmpl_data, with a view of its own).
    return {
        .code = 0,
        .records = QStringLiteral("records of a user template"),
        .editorClass = QStringLiteral("tmpl_data"),
        .listStatement = QStringLiteral("select * from tmpl_data WHERE TMPLID="),
        .first = {QStringLiteral("F1"), true},
        .second = {QStringLiteral("F2"), true},
        .editor = templateRecordForm({}),
        .editorView = QStringLiteral("TemplateRecordView.qml"),
    };
}

} // namespace tavrel::kinds
