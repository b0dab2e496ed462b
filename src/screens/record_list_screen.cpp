#include "record_list_screen.h"

namespace tavrel {

namespace {

const ViewData& viewDataOf(const Screen& screen) {
    static const ViewData none;
    const ViewData* data = screen.viewData();
    return data ? *data : none;
}

} // namespace

RecordListScreen::RecordListScreen(AppContext& context, const QString& screenClass,
                                   const DataRecord& data)
    : Screen(context, screenClass, data), kind_(recordKindFor(viewDataOf(*this).categoryCode)),
      list_({[this](const RowRef& row) { return firstLine(row); },
             [this](const RowRef& row) { return secondLine(row); },
             {}},
            this),
      banner_(*this) {
    setTitle(category().title);
    addTitleBar();
    recordList_ = &add(QStringLiteral("lstBankList"), Control::Kind::List, tr("Records"));
    search_ = new ListSearch(*this, *recordList_, list_, ListSearch::Shown::OnRequest,
                             SearchFilter::EmptyQuery::ShowsAll,
                             {tr("Search this list"), tr("No entries match your search.")});
    search_->filter().setLines([this](int row) { return searchLines(row); });
    // The row shown at `row`, as the search has narrowed the list.
    recordList_->onActivated = [this](int index) {
        const std::optional<Row> row = list_.rowAt(search_->filter().sourceRow(index));
        openEditor(row ? &*row : nullptr);
    };
    searchButton_ =
        &addButton(QStringLiteral("btnSearch"), tr("Search"), [this] { search_->open(); });

    emptyNote_ = &add(QStringLiteral("lblNoEntries"), Control::Kind::Label);
    newRecordButton_ =
        &addButton(QStringLiteral("btnAdd"), tr("Add"), [this] { openEditor(nullptr); });
    if (kind_.hasRecords()) {
        emptyNote_->setText(tr("Nothing here yet. Tap + to add your first entry."));
    } else {
        // Nothing can be added to a category without a record kind, so the
        // button says so rather than doing nothing when pressed.
        emptyNote_->setText(tr("This category holds no entries."));
        newRecordButton_->setEnabled(false);
    }
}

const ViewData& RecordListScreen::category() const {
    return viewDataOf(*this);
}

void RecordListScreen::onCreated() {
    emptyNote_->setVisible(false);
    openDatabase();
    loadRecords();
    banner_.start();
}

void RecordListScreen::loadRecords() {
    const QString statement = listStatementFor(kind_, category().templateId);
    templateShapes_.clear();
    list_.setRows(statement.isEmpty() ? RowStore{} : runListQuery(statement));

    const bool any = list_.count() > 0;
    recordList_->setVisible(any);
    const int found = any ? rowOfKey(category().currentKey) : -1;
    const int row = any ? std::max(found, 0) : -1;
    recordList_->setCurrentIndex(row);
    emptyNote_->setVisible(!any);
    searchButton_->setEnabled(any);
    setFocus(any ? recordList_->name() : newRecordButton_->name());
    // Shown again by back: the search, the row and where it stood, as the
    // user left them.
    if (any && (!category().searchText.isEmpty() || category().rowOffset >= 0)) {
        search_->restore(category().searchText, row, found >= 0 ? category().rowOffset : -1);
    }
}

std::optional<DataRecord> RecordListScreen::placeToKeep() const {
    if (!kind_.hasRecords()) return std::nullopt;
    ViewData place = category().categoryOnly();
    const QString key = kind_.editor.keyColumn;
    const int shown = recordList_->currentIndex();
    const int row = shown >= 0 ? search_->filter().sourceRow(shown) : -1;
    if (row >= 0 && !key.isEmpty()) place.currentKey = list_.valueAt(row, key);
    place.searchText = search_->input().text();
    place.rowOffset = row >= 0 ? recordList_->notedOffset() : -1;
    return DataRecord{std::move(place)};
}

void RecordListScreen::forgetShown(bool everywhere) {
    Screen::forgetShown(everywhere);
    search_->filter().forgetKept();
}

int RecordListScreen::rowOfKey(const QVariant& wanted) const {
    const QString key = kind_.editor.keyColumn;
    if (wanted.isValid() && !key.isEmpty()) {
        for (int i = 0; i < list_.count(); ++i) {
            if (list_.valueAt(i, key).toString() == wanted.toString()) {
                return i;
            }
        }
    }
    return -1;
}

template <class R> QString RecordListScreen::line(const R& row, bool first) const {
    return listLineOf(row, first, [this](const QString& stored) { return decryptSecret(stored); });
}

QString RecordListScreen::firstLine(const RowRef& row) const {
    return line(row, true);
}

QString RecordListScreen::secondLine(const RowRef& row) const {
    return line(row, false);
}

QString RecordListScreen::firstLine(const Row& row) const {
    return line(row, true);
}

QString RecordListScreen::secondLine(const Row& row) const {
    return line(row, false);
}

void RecordListScreen::openEditor(const Row* row) {
    if (!kind_.hasRecords()) {
        return;
    }
    ViewData next = category().categoryOnly();
    if (row) {
        next.record = kind_.choose(*row);
    }
    push(kind_.editorClass, next);
}

std::vector<SearchLine> RecordListScreen::searchLines(int sourceRow) {
    const std::optional<RowRef> row = list_.refAt(sourceRow);
    if (!row) return {};
    return searchLinesOf(
        *row, [this](const QString& stored) { return decryptSecret(stored); },
        [this](qint64 id) { return templateShapes_.shape(id); });
}

} // namespace tavrel
