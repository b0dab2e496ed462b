#include "home_screen.h"

#include "app/assets.h"

namespace tavrel {

namespace {

const QString kName = QStringLiteral("DNAME");
const QString kDescription = QStringLiteral("DESC");
const QString kIcon = QStringLiteral("ICO");

} // namespace

HomeScreen::HomeScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), list_(categoryRenderer(), this), banner_(*this) {
    setTitle(QStringLiteral("Home"));
    addTitleBar();
    trashButton_ = &addButton(QStringLiteral("btnTrash"), QStringLiteral("Trash"),
                              [this] { push(QStringLiteral("trash")); });
    searchButton_ = &addButton(QStringLiteral("btnSearch"), QStringLiteral("Search every category"),
                               [this] { push(QStringLiteral("search_home")); });
    templatesButton_ = &addButton(QStringLiteral("btnTemplates"), QStringLiteral("Templates"),
                                  [this] { openTemplates(); });
    aboutButton_ =
        &addButton(QStringLiteral("btnAbout"), QStringLiteral("About"), [this] { openAbout(); });
    categoryList_ =
        &add(QStringLiteral("lsHome"), Control::Kind::List, QStringLiteral("Categories"));
    categoryList_->setModel(&list_);
    categoryList_->onActivated = [this](int row) { openCategory(row); };
}

void HomeScreen::onCreated() {
    openDatabase();
    loadCategories();
    banner_.start();
}

void HomeScreen::loadCategories() {
    list_.setRows(runListQuery(QString::fromLatin1(kCategories)));
    categoryList_->setCurrentIndex(list_.count() > 0 ? 0 : -1);
    setFocus(categoryList_->name());
}

QUrl HomeScreen::categoryIcon(const RowRef& row) {
    return assetUrl(row.text(kIcon));
}

RowListModel::Renderer HomeScreen::categoryRenderer() {
    return {[](const RowRef& row) { return row.text(kName); },
            [](const RowRef& row) { return row.text(kDescription); }, &HomeScreen::categoryIcon};
}

void HomeScreen::openCategory(int row) {
    const std::optional<Row> category = list_.rowAt(row);
    if (!category) {
        return;
    }
    ViewData next;
    // DID as stored: NULL for a template, which the record list reads as
    // "not a built-in code".
    next.categoryCode = category->value(QStringLiteral("DID"));
    next.title = category->value(QStringLiteral("DNAME")).toString();
    next.templateId = category->value(QStringLiteral("rowid")).toLongLong();
    push(QStringLiteral("bank_home"), next);
}

void HomeScreen::openAbout() {
    push(QStringLiteral("about"));
}

} // namespace tavrel
