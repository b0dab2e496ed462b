#include "screens/template_list_screen.h"

#include "screens/home_screen.h"

namespace tavrel {

tmpl_view::tmpl_view(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), list_(home::categoryRenderer(), this) {
    setTitle(QStringLiteral("Custom Templates"));
    addTitleBar();
    Control& templates =
        add(QStringLiteral("lstBankList"), Control::Kind::List, QStringLiteral("Templates"));
    templates.setModel(&list_);
    templates.onActivated = [this](int row) { openTemplate(row); };
    add(QStringLiteral("lblNoEntries"), Control::Kind::Label)
        .setText(QStringLiteral("No templates yet. Tap + to design your own kind of record."));
    addButton(QStringLiteral("btnAdd"), QStringLiteral("New template"),
              [this] { loadBankEntry(); });
}

void tmpl_view::onCreated() {
    at(QStringLiteral("lblNoEntries")).setVisible(false);
    openDatabase();
    getAllData();
}

void tmpl_view::getAllData() {
    list_.setRows(runListQuery(QString::fromLatin1(kTemplates)));
    const bool any = list_.count() > 0;
    Control& templates = at(QStringLiteral("lstBankList"));
    templates.setVisible(any);
    templates.setCurrentIndex(any ? 0 : -1);
    at(QStringLiteral("lblNoEntries")).setVisible(!any);
    setFocus(any ? QStringLiteral("lstBankList") : QStringLiteral("btnAdd"));
}

void tmpl_view::loadBankEntry() {
    push(QStringLiteral("tmpl_entry"));
}

void tmpl_view::openTemplate(int row) {
    if (const std::optional<Row> chosen = list_.rowAt(row)) {
        push(QStringLiteral("tmpl_entry"), *chosen);
    } else {
        loadBankEntry();
    }
}

} // namespace tavrel
