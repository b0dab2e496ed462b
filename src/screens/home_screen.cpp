#include "home_screen.h"

#include "app/assets.h"
#include "app/platform.h"
#include "app/settings.h"
#include "screens/backup_age.h"

namespace tavrel {

namespace {

const QString kName = QStringLiteral("DNAME");
const QString kDescription = QStringLiteral("DESC");
const QString kIcon = QStringLiteral("ICO");

} // namespace

HomeScreen::HomeScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), list_(categoryRenderer(), this),
      comingUp_([this](const QString& stored) { return decryptSecret(stored); }, this),
      banner_(*this) {
    setTitle(tr("Home"));
    addTitleBar();
    trashButton_ = &addButton(QStringLiteral("btnTrash"), tr("Trash"),
                              [this] { push(QStringLiteral("trash")); });
    searchButton_ = &addButton(QStringLiteral("btnSearch"), tr("Search every category"),
                               [this] { push(QStringLiteral("search_home")); });
    templatesButton_ =
        &addButton(QStringLiteral("btnTemplates"), tr("Templates"), [this] { openTemplates(); });
    aboutButton_ = &addButton(QStringLiteral("btnAbout"), tr("About"), [this] { openAbout(); });
    vaultButton_ = &addButton(QStringLiteral("btnVault"), tr("Back up, export, import"),
                              [this] { openVault(); });
    vaultButton_->setVisible(false); // until the view says it is wide
    categoryList_ = &add(QStringLiteral("lsHome"), Control::Kind::List, tr("Categories"));
    categoryList_->setModel(&list_);
    categoryList_->onActivated = [this](int row) { openCategory(row); };
    backupDue_ = &add(QStringLiteral("lblBackupDue"), Control::Kind::Label);
    Settings settings(context.dataDir);
    backupDue_->setText(backupReminder(settings, context.platform.nowMillis()));
    backupDue_->setVisible(!backupDue_->text().isEmpty());
    comingUpCard_ = &add(QStringLiteral("grpComingUp"), Control::Kind::Group, tr("Coming up"));
    comingUpCard_->setVisible(false);
    comingUpList_ = &add(QStringLiteral("lsComingUp"), Control::Kind::List, tr("Coming up"));
    comingUpList_->setModel(&comingUp_);
    comingUpList_->onActivated = [this](int row) { openComingUp(row); };
    seeAllButton_ = &addButton(QStringLiteral("btnSeeAll"), tr("See all"),
                               [this] { push(QStringLiteral("watch_home")); });
}

void HomeScreen::onCreated() {
    openDatabase();
    loadCategories();
    banner_.start();
    readWatchInBackground(
        *this, [this](std::shared_ptr<const Watch> watch) { showComingUp(std::move(watch)); });
}

void HomeScreen::showComingUp(std::shared_ptr<const Watch> watch) {
    std::vector<const WatchEntry*> next = watch->comingUp(kComingUp);
    const bool shown = !next.empty();
    comingUp_.setEntries(std::move(watch), std::move(next));
    comingUpList_->setCurrentIndex(shown ? 0 : -1);
    comingUpCard_->setVisible(shown);
}

void HomeScreen::openComingUp(int row) {
    if (const WatchEntry* entry = comingUp_.entryAt(row)) {
        openWatchEntry(*this, *comingUp_.watch(), *entry);
    }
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

void HomeScreen::openVault() {
    push(QStringLiteral("vault"));
}

void HomeScreen::setViewWidth(double width) {
    if (width == viewWidth_) return;
    viewWidth_ = width;
    const bool wide = width >= kWideView;
    if (!wide && focusControl() == vaultButton_->name()) {
        setFocus(categoryList_->name()); // the button that had the keyboard goes
    }
    vaultButton_->setVisible(wide);
    emit viewWidthChanged();
}

} // namespace tavrel
