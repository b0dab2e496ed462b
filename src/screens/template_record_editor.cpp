#include "screens/template_record_editor.h"

#include "screens/kinds/kinds.h"
#include "screens/template_fields.h"

#include <algorithm>

namespace tavrel {

namespace {

const QString kTemplateId = QStringLiteral("lblTmplID");
const QString kNoDefinition = QStringLiteral("lblNoDefinition");

using template_fields::column;
using template_fields::copyButton;
using template_fields::generateButton;
using template_fields::group;
using template_fields::input;

} // namespace

EditorDescription TemplateRecordEditor::describe(const QString& firstTitle) {
    return kinds::templateRecordForm(firstTitle);
}

TemplateRecordEditor::TemplateRecordEditor(AppContext& context, const QString& screenClass,
                                           const DataRecord& data)
    : RecordEditor(context, screenClass, data, describe()) {
    // The template's id comes from the list that opened the editor, for a
    // stored record as for a new one; it is never shown.
    Control& templateId = at(kTemplateId);
    const ViewData* v = viewData();
    templateId.setText(v ? QString::number(v->templateId) : QString());
    templateId.setVisible(false);
    Control& note = add(kNoDefinition, Control::Kind::Label);
    note.setText(tr("The field titles of this template are missing, so its records "
                    "cannot be shown or saved here."));
    note.setVisible(false);
}

void TemplateRecordEditor::readDefinition() {
    const ViewData* v = viewData();
    definition_ = runQuery(definitionStatementFor(v ? v->templateId : 0));
}

void TemplateRecordEditor::readSecretFields() {
    const ViewData* v = viewData();
    secretFields_.clear();
    for (const Row& row : runQuery(QString::fromLatin1(template_fields::kSecretFields),
                                   {{QStringLiteral(":TMPLID"), v ? v->templateId : 0}})) {
        secretFields_.insert(row.value(QStringLiteral("FIELD")).toInt());
    }
}

void TemplateRecordEditor::shapeField(int i, const QString& title) {
    const bool secret = secretFields_.contains(i);
    Field& field =
        *std::find_if(editableDescription().fields.begin(), editableDescription().fields.end(),
                      [&](const Field& f) { return f.control == input(i); });
    if (secret) {
        at(template_fields::showToggle(i)).setCaption(tr("Show %1").arg(title));
        return;
    }
    // A plain field: shown in the clear, with its copy button only.
    field.mask.reset();
    std::erase_if(field.buttons,
                  [](const SideButton& b) { return b.action == FieldAction::Generate; });
    at(input(i)).setMasked(false);
    at(template_fields::showToggle(i)).setVisible(false);
    at(generateButton(i)).setVisible(false);
    Control& strength = at(strengthLabel(input(i)));
    strength.setText(QString());
    strength.setVisible(false);
}

void TemplateRecordEditor::prepareForm() {
    readDefinition();
    readSecretFields();
    const Row titles = definition_.value(0);
    for (int i = 1; i <= template_fields::kCount; ++i) {
        const QString title = titles.value(column(i)).toString();
        // Only the empty text hides a row; a title of blanks shows one.
        const bool shown = !title.isEmpty();
        at(group(i)).setVisible(shown);
        Control& field = at(input(i));
        field.setVisible(shown);
        field.setCaption(title);
        // The buttons name the field they act on.
        at(copyButton(i)).setCaption(tr("Copy %1").arg(title));
        at(generateButton(i)).setCaption(tr("Generate %1").arg(title));
        shapeField(i, title);
    }
    notifyFormChanged();
    editableDescription().checks = describe(titles.value(column(1)).toString()).checks;
    at(kNoDefinition).setVisible(!defined());
    saveButton()->setEnabled(defined());
}

} // namespace tavrel
