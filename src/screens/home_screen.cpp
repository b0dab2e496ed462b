#include "screens/home_screen.h"

#include "app/assets.h"

namespace tavrel {

namespace {

const QString kName = QStringLiteral("DNAME");
const QString kDescription = QStringLiteral("DESC");
const QString kIcon = QStringLiteral("ICO");

} // namespace

home::home(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), list_(categoryRenderer(), this), banner_(*this) {
    setTitle(QStringLiteral("Home"));
    addTitleBar();
    addButton(QStringLiteral("btnSearch"), QStringLiteral("Search every category"),
              [this] { push(QStringLiteral("search_home")); });
    addButton(QStringLiteral("btnTemplates"), QStringLiteral("Templates"),
              [this] { openTemplates(); });
    addButton(QStringLiteral("btnAbout"), QStringLiteral("About"), [this] { gotoAbout(); });
    Control& categories =
        add(QStringLiteral("lsHome"), Control::Kind::List, QStringLiteral("Categories"));
    categories.setModel(&list_);
    categories.onActivated = [this](int row) { loadSC(row); };
}

void home::onCreated() {
    openDatabase();
    getAllData();
    banner_.start();
}

void home::getAllData() {
    list_.setRows(runListQuery(QString::fromLatin1(kCategories)));
    Control& categories = at(QStringLiteral("lsHome"));
    categories.setCurrentIndex(list_.count() > 0 ? 0 : -1);
    setFocus(QStringLiteral("lsHome"));
}

QUrl home::getPhotoURL(const RowRef& row) {
    return assetUrl(row.text(kIcon));
}

RowListModel::Renderer home::categoryRenderer() {
    return {[](const RowRef& row) { return row.text(kName); },
            [](const RowRef& row) { return row.text(kDescription); }, &home::getPhotoURL};
}

void home::loadSC(int row) {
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

void home::gotoAbout() {
    push(QStringLiteral("about"));
}

} // namespace tavrel
