// The template list: the user's templates, each a row of `home` joined with
// its row of `tmpl_def`, and the way into the template designer.
#pragma once

#include "screens/row_list_model.h"
#include "screens/screen.h"

namespace tavrel {

class TemplateListScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds (lstBankList, lblNoEntries, btnAdd).
    Q_PROPERTY(tavrel::Control* templateList READ templateList CONSTANT)
    Q_PROPERTY(tavrel::Control* emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(tavrel::Control* newTemplateButton READ newTemplateButton CONSTANT)

public:
    // Only a home row that a tmpl_def row names is listed, so neither the
    // built-in categories nor half a template ever shows here.
    static constexpr const char* kTemplates =
        "SELECT home.rowid as HRID,home.*,tmpl_def.rowid as TMPLRID,tmpl_def.* from "
        "home,tmpl_def where home.rowid=tmpl_def.TMPLID ORDER BY home.DNAME";

    TemplateListScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    // The add button: the designer for a new template.
    void newTemplate();
    // A tap on the list: the designer with the template's whole row, or for
    // a new template when the tap selects no row.
    void openTemplate(int row);

    const RowListModel& templates() const { return list_; }

    Control* templateList() const { return templateList_; }
    Control* emptyNote() const { return emptyNote_; }
    Control* newTemplateButton() const { return newTemplateButton_; }

protected:
    void onCreated() override;

private:
    void readTemplates();

    RowListModel list_;
    // The controls, children of the screen.
    Control* templateList_ = nullptr;
    Control* emptyNote_ = nullptr;
    Control* newTemplateButton_ = nullptr;
};

} // namespace tavrel
