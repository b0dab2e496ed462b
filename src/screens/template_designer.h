// The template designer: makes, changes and deletes a template, a record kind
// of the user's own. A template lives in two rows: its row of `home` (name,
// description; it makes the template a category) and its row of `tmpl_def`
// (the titles of up to 19 fields), linked by tmpl_def.TMPLID = home.rowid.
//
// The two rows are written together or not at all: a save runs both of its
// statements in one transaction, and so does a delete, which first keeps
// both rows in the trash. A statement that fails
// leaves the screen as it was (labels and input) and ends the event's work.
//
// Beside each field's title a mark (chkSecretF<i>) makes the field a
// secret: its rows of tmpl_secret are written and deleted with the two.
//
// The designer is laid out by the editor view, so it offers what that view
// reads: `form`, `idLabel` and `existing`.
#pragma once

#include "screens/form_screen.h"
#include "screens/template_fields.h"

#include <QVariantList>

namespace tavrel {

class TemplateDesigner : public tavrel::FormScreen {
    Q_OBJECT

public:
    static constexpr const char* kHomeUpdate = template_fields::kHomeUpdate;
    static constexpr const char* kHomeInsert = template_fields::kHomeInsert;
    static constexpr const char* kDefinitionUpdate = template_fields::kDefinitionUpdate;
    static constexpr const char* kDefinitionInsert = template_fields::kDefinitionInsert;
    static constexpr const char* kCountRecords =
        "Select Count(TDID) as CTID from tmpl_data where TMPLID=:TMPLID";
    static constexpr const char* kDeleteHome = "DELETE FROM home WHERE rowid=:ROWID";
    static constexpr const char* kDeleteDefinition = "DELETE FROM tmpl_def WHERE rowid=:ROWID";

    TemplateDesigner(AppContext& context, const QString& screenClass, const DataRecord& data);

    QVariantList form() const override;
    // The label that shows the row id of the template's home row (lblBID);
    // lblTMPLDEFID shows the id of its tmpl_def row.
    QString idLabel() const override { return QStringLiteral("lblBID"); }
    QString idLabelName() const { return idLabel(); }
    // The row ids of the template's home row and of its tmpl_def row, as
    // the template list read them; empty for a new template.
    const QVariant& homeRowId() const { return homeRowId_; }
    const QVariant& definitionRowId() const { return definitionRowId_; }
    // Whether the designer shows a stored template: it has a home row.
    bool existing() const override;

    void save();
    void write(Mode mode);
    void returnAfterSave();
    void cancelOrDelete();
    void askDelete();
    // Deletes the template's two rows, unless records of it remain.
    void deleteTemplate();

    // The rows of the last count of the template's records.
    const Rows& recordCountRows() const { return recordCountRows_; }

protected:
    void onCreated() override;

private:
    void fill(const Row* row);
    // The secret marks as stored for the template on show.
    void readSecretMarks();
    bool countsAsInput(const Control& control) const override;
    // The two row ids, shown in their labels.
    void setRowIds(const QVariant& home, const QVariant& definition);
    void reread();
    QString text(const QString& control) const;
    QVariantMap titleParameters() const;

    QVariant homeRowId_;
    QVariant definitionRowId_;
    Rows recordCountRows_;
};

} // namespace tavrel
