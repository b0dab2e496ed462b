#include "template_list_screen.h"

#include "screens/home_screen.h"

namespace tavrel {

TemplateListScreen::TemplateListScreen(AppContext& context, const QString& screenClass,
                                       const DataRecord& data)
    : Screen(context, screenClass, data), list_(HomeScreen::categoryRenderer(), this) {
    setTitle(tr("Custom Templates"));
    addTitleBar();
    templateList_ = &add(QStringLiteral("lstBankList"), Control::Kind::List, tr("Templates"));
    templateList_->setModel(&list_);
    templateList_->onActivated = [this](int row) { openTemplate(row); };
    emptyNote_ = &add(QStringLiteral("lblNoEntries"), Control::Kind::Label);
    emptyNote_->setText(tr("No templates yet. Tap + to design your own kind of record."));
    newTemplateButton_ =
        &addButton(QStringLiteral("btnAdd"), tr("New template"), [this] { newTemplate(); });
}

void TemplateListScreen::onCreated() {
    emptyNote_->setVisible(false);
    openDatabase();
    readTemplates();
}

void TemplateListScreen::readTemplates() {
    list_.setRows(runListQuery(QString::fromLatin1(kTemplates)));
    const bool any = list_.count() > 0;
    templateList_->setVisible(any);
    templateList_->setCurrentIndex(any ? 0 : -1);
    emptyNote_->setVisible(!any);
    setFocus(any ? templateList_->name() : newTemplateButton_->name());
}

void TemplateListScreen::newTemplate() {
    push(QStringLiteral("tmpl_entry"));
}

void TemplateListScreen::openTemplate(int row) {
    if (const std::optional<Row> chosen = list_.rowAt(row)) {
        push(QStringLiteral("tmpl_entry"), *chosen);
    } else {
        newTemplate();
    }
}

} // namespace tavrel
