#include "screens/trash_screen.h"

#include <QCoreApplication>

#include "app/assets.h"
#include "app/guard.h"
#include "screens/record_kind.h"

namespace tavrel {

namespace {

constexpr const char* kEntries = "SELECT TRID,KIND,RECKEY,DELETED,ROWDATA FROM trash WHERE "
                                 "HELDBY IS NULL ORDER BY DELETED DESC, TRID DESC";
QString unreadable() {
    return QCoreApplication::translate("tavrel::TrashScreen", "This entry cannot be read");
}

} // namespace

TrashScreen::TrashScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data),
      list_({[this](const RowRef& row) { return line(row, true); },
             [this](const RowRef& row) { return line(row, false); },
             [this](const RowRef& row) { return icon(row); }},
            this) {
    setTitle(tr("Trash"));
    addTitleBar();
    entryList_ = &add(QStringLiteral("lstTrash"), Control::Kind::List, tr("Deleted records"));
    entryList_->setModel(&list_);
    entryList_->onActivated = [this](int row) {
        chooseEntry(row);
        if (chosen_ >= 0) setFocus(restoreButton_->name());
    };
    emptyNote_ = &add(QStringLiteral("lblNoEntries"), Control::Kind::Label);
    emptyNote_->setText(tr("The trash is empty."));
    entryNote_ =
        &add(QStringLiteral("lblTrashEntry"), Control::Kind::Label, tr("The chosen entry"));
    restoreButton_ =
        &addButton(QStringLiteral("btnRestore"), tr("Restore"), [this] { restoreChosen(); });
    deleteButton_ = &addButton(QStringLiteral("btnDeleteForever"), tr("Delete for ever"),
                               [this] { askDeleteForever(); });
    emptyButton_ =
        &addButton(QStringLiteral("btnEmptyTrash"), tr("Empty trash"), [this] { askEmpty(); });
}

TrashScreen::~TrashScreen() = default;

void TrashScreen::onCreated() {
    emptyNote_->setVisible(false);
    openDatabase();
    runStatements(
        [this] { nets_ = std::make_unique<nets::RecordNets>(database(), context().vaultKey); });
    loadEntries(0);
}

void TrashScreen::loadEntries(int at) {
    categories_ = runQuery(QString::fromLatin1(kCategoryStatement));
    list_.setRows(nets::hasNetTables(database()) ? runListQuery(QString::fromLatin1(kEntries))
                                                 : RowStore{});
    const bool any = list_.count() > 0;
    entryList_->setVisible(any);
    emptyNote_->setVisible(!any);
    for (Control* button : {restoreButton_, deleteButton_, emptyButton_}) {
        button->setEnabled(any);
    }
    chosen_ = -1;
    entryList_->setCurrentIndex(-1);
    chooseEntry(any ? std::min(at, list_.count() - 1) : -1);
    setFocus(any ? entryList_->name() : QStringLiteral("btnHome"));
}

nets::TrashEntry TrashScreen::entryAt(const RowRef& row) const {
    return {row.value(QStringLiteral("TRID")).toLongLong(), row.text(QStringLiteral("KIND")),
            row.value(QStringLiteral("RECKEY")).toLongLong(),
            row.value(QStringLiteral("DELETED")).toLongLong(),
            row.value(QStringLiteral("ROWDATA")).toByteArray()};
}

QString TrashScreen::line(const RowRef& row, bool first) const {
    if (!nets_) return {};
    const nets::TrashEntry entry = entryAt(row);
    const auto rows = nets_->open(entry);
    if (!rows) return first ? unreadable() : QString();
    return nets::entryLine(entry, *rows, first,
                           [this](const QString& stored) { return decryptSecret(stored); });
}

std::optional<Row> TrashScreen::categoryOf(const nets::TrashEntry& entry,
                                           const std::vector<nets::StoredRow>& rows) const {
    const RecordKind* kind = nets::kindNamed(entry.kind);
    if (!kind) return std::nullopt;
    for (const Row& category : categories_) {
        const bool match =
            kind->isTemplate()
                ? !rows.empty() &&
                      category.value(QStringLiteral("rowid")).toLongLong() ==
                          rows.front().columns.value(QStringLiteral("TMPLID")).toLongLong()
                : categoryNumber(category.value(QStringLiteral("DID"))) == kind->code;
        if (match) return category;
    }
    return std::nullopt;
}

QUrl TrashScreen::icon(const RowRef& row) const {
    const nets::TrashEntry entry = entryAt(row);
    if (entry.kind == nets::kTemplateKind) return assetUrl(QStringLiteral("std.png"));
    const auto rows = nets_ ? nets_->open(entry) : std::nullopt;
    const std::optional<Row> category = rows ? categoryOf(entry, *rows) : std::nullopt;
    return category ? assetUrl(category->value(QStringLiteral("ICO")).toString()) : QUrl();
}

void TrashScreen::chooseEntry(int row) {
    const int next = row >= 0 && row < list_.count() ? row : -1;
    // The list's control follows, so that the view shows the row chosen.
    entryList_->setCurrentIndex(next);
    if (next == chosen_) return;
    chosen_ = next;
    describeChosen();
}

void TrashScreen::describeChosen() {
    const std::optional<Row> row = list_.rowAt(chosen_);
    if (!row || !nets_) {
        entryNote_->setText(QString());
        return;
    }
    const nets::TrashEntry entry{row->value(QStringLiteral("TRID")).toLongLong(),
                                 row->value(QStringLiteral("KIND")).toString(),
                                 row->value(QStringLiteral("RECKEY")).toLongLong(),
                                 row->value(QStringLiteral("DELETED")).toLongLong(),
                                 {}};
    QString what = tr("A record");
    if (entry.kind == nets::kTemplateKind) {
        what = tr("A template");
    } else {
        nets::TrashEntry sealed = entry;
        sealed.sealed = row->value(QStringLiteral("ROWDATA")).toByteArray();
        if (const auto rows = nets_->open(sealed)) {
            if (const std::optional<Row> category = categoryOf(entry, *rows)) {
                what = category->value(QStringLiteral("DNAME")).toString();
            }
        }
    }
    entryNote_->setText(tr("%1, deleted %2").arg(what, nets::shownTime(entry.deleted)));
}

void TrashScreen::restoreChosen() {
    const std::optional<Row> row = list_.rowAt(chosen_);
    if (!row || !nets_) return;
    nets::Restored restored;
    try {
        runStatements(
            [&] { restored = nets_->restore(row->value(QStringLiteral("TRID")).toLongLong()); });
    } catch (const nets::Refusal& refusal) {
        alert(refusal.message());
        return;
    }
    if (restored.kind == nets::kTemplateKind) {
        openTemplates();
        return;
    }
    // The list of the record's category, opened on it.
    const RecordKind* kind = nets::kindNamed(restored.kind);
    for (const Row& category : kind ? runQuery(QString::fromLatin1(kCategoryStatement)) : Rows{}) {
        const bool match =
            kind->isTemplate()
                ? category.value(QStringLiteral("rowid")).toLongLong() == restored.templateId
                : categoryNumber(category.value(QStringLiteral("DID"))) == kind->code;
        if (!match) continue;
        ViewData next;
        next.categoryCode = category.value(QStringLiteral("DID"));
        next.title = category.value(QStringLiteral("DNAME")).toString();
        next.templateId = category.value(QStringLiteral("rowid")).toLongLong();
        next.currentKey = restored.key;
        push(QStringLiteral("bank_home"), next);
        return;
    }
    // A kind whose category row is gone: the record is back all the same.
    loadEntries(chosen_);
    showNotice(tr("Restored"));
}

void TrashScreen::askDeleteForever() {
    if (chosen_ < 0) return;
    showMessage(
        Message{MessageIcon::Delete, tr("Alert"), tr("Do you want to delete this for ever?"),
                MessageButtons::YesNo, MessageButton::No},
        [this](MessageButton answer) {
            if (answer != MessageButton::Yes) return;
            runGuarded("deleting an entry of the trash for ever", [this] { deleteChosen(); });
        });
}

void TrashScreen::deleteChosen() {
    if (chosen_ < 0 || !nets_) return;
    const int at = chosen_;
    runStatements(
        [&] { nets_->deleteForever(list_.valueAt(chosen_, QStringLiteral("TRID")).toLongLong()); });
    loadEntries(at);
}

void TrashScreen::askEmpty() {
    if (list_.count() == 0) return;
    showMessage(Message{MessageIcon::Delete, tr("Alert"),
                        tr("Do you want to empty the trash? Nothing in it can be "
                           "restored afterwards."),
                        MessageButtons::YesNo, MessageButton::No},
                [this](MessageButton answer) {
                    if (answer != MessageButton::Yes) return;
                    runGuarded("emptying the trash", [this] { emptyTrash(); });
                });
}

void TrashScreen::emptyTrash() {
    if (!nets_) return;
    runStatements([this] { nets_->empty(); });
    loadEntries(0);
}

} // namespace tavrel
