// The template record editor: one row of tmpl_data, a record of a user
// template. The form has nineteen rows, vg1 to vg19, each with the input of
// its field; it is shaped when the editor is ready, from the template's
// definition (its row of tmpl_def): a row whose title is the empty text is
// hidden (no room, no focus, no input), the others are captioned with their
// titles. All nineteen fields are stored encrypted and every save writes all
// of them, hidden ones included. A field the designer marked secret
// (tmpl_secret) opens masked, with a show toggle, copy, generate and a
// strength line; any other is shown in the clear with copy only.
//
// A template without a definition (half a template, left by a save that
// stopped between its two rows) cannot be shown or saved: the editor says so
// and its save button stays disabled; a stored record can still be deleted.
#pragma once

#include "screens/record_editor.h"

#include <QSet>

namespace tavrel {

class TemplateRecordEditor : public tavrel::RecordEditor {
    Q_OBJECT

public:
    TemplateRecordEditor(AppContext& context, const QString& screenClass, const DataRecord& data);

    // The table, key, id label and fields of a template record; the check
    // names the title of field 1.
    static EditorDescription describe(const QString& firstTitle = {});

    // The rows of the definition statement: the template's titles.
    const Rows& definition() const { return definition_; }
    // Whether the template's definition was found.
    bool defined() const { return !definition_.isEmpty(); }

protected:
    void prepareForm() override;

private:
    void readDefinition();
    void readSecretFields();
    // Field i as a secret one or a plain one.
    void shapeField(int i, const QString& title);

    Rows definition_;
    QSet<int> secretFields_;
};

} // namespace tavrel
