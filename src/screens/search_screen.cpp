/*
 * Gathers the records of the home screen's categories into one list and shows those that match the
 * typed query. listCategories queues the statements, loadNext runs one per call and appends its
 * rows to records_, and the filter between records_ and the result list asks back for lines and
 * section titles by source row. categoryOfRow_ ties each source row to its category, so it has to
 * grow in step with records_. Rows coming from the result list are filtered positions and go
 * through sourceRow first.
 */
#include "screens/search_screen.h"

#include "screens/home_screen.h"
#include "screens/record_kind.h"

namespace tavrel {

SearchScreen::SearchScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data),
      records_({[this](const RowRef& row) { return line(row, true); },
                [this](const RowRef& row) { return line(row, false); },
                {}},
               this) {
    setTitle(tr("Search"));
    addTitleBar();
    resultList_ = &add(QStringLiteral("lstResults"), Control::Kind::List, tr("Search results"));
    search_ = new ListSearch(*this, *resultList_, records_, ListSearch::Shown::Always,
                             SearchFilter::EmptyQuery::ShowsNone,
                             {tr("Search every category"), tr("No entries match your search.")});
    search_->filter().setLines([this](int row) { return searchLines(row); });
    search_->filter().setSections([this](int row) { return categoryOf(row).data.title; });
    resultList_->onActivated = [this](int row) { openResult(row); };
    hint_ = &add(QStringLiteral("lblSearchHint"), Control::Kind::Label);
    hint_->setText(tr("Type to find a record in every category."));
    connect(&search_->filter(), &SearchFilter::resultsReset, this,
            [this] { hint_->setVisible(search_->filter().query().isEmpty()); });
}

QString SearchScreen::line(const RowRef& row, bool first) const {
    return listLineOf(row, first, [this](const QString& stored) { return decryptSecret(stored); });
}

void SearchScreen::onCreated() {
    openDatabase();
    listCategories();
    setFocus(search_->input().name());
    // Shown again by back: the query and its results, the result opened
    // current once every category has been read and scanned.
    if (const ViewData* place = viewData(); place && !place->searchText.isEmpty()) {
        // placeToKeep leaves currentKey unset when no result was current; toInt then reports
        // failure and -1 is passed, since a plain 0 would name the first record.
        bool ok = false;
        const int row = place->currentKey.toInt(&ok);
        search_->restore(place->searchText, ok ? row : -1, place->rowOffset);
        hint_->setVisible(false);
    }
}

std::optional<DataRecord> SearchScreen::placeToKeep() const {
    ViewData place;
    place.searchText = search_->input().text();
    const int shown = resultList_->currentIndex();
    // The source row is kept, not the shown position, which means nothing until the filter has run
    // again.
    const int row = shown >= 0 ? search_->filter().sourceRow(shown) : -1;
    if (row >= 0) {
        place.currentKey = row;
        place.rowOffset = resultList_->notedOffset();
    }
    return DataRecord{std::move(place)};
}

void SearchScreen::forgetShown(bool everywhere) {
    Screen::forgetShown(everywhere);
    search_->filter().forgetKept();
}

void SearchScreen::listCategories() {
    pending_.clear();
    templateShapes_.clear();
    for (const Row& category : runQuery(QString::fromLatin1(HomeScreen::kCategories))) {
        const QVariant code = category.value(QStringLiteral("DID"));
        const RecordKind& kind = recordKindFor(code);
        const qint64 id = category.value(QStringLiteral("rowid")).toLongLong();
        const QString statement = listStatementFor(kind, id);
        if (statement.isEmpty() || !kind.hasRecords()) continue;
        Pending entry;
        entry.category.data.categoryCode = code;
        entry.category.data.title = category.value(QStringLiteral("DNAME")).toString();
        entry.category.data.templateId = id;
        // Held by pointer, so the record kinds must outlive the screen.
        entry.category.kind = &kind;
        entry.statement = statement;
        pending_.push_back(std::move(entry));
    }
    next_ = 0;
    search_->setPending(!loaded());
    if (!loaded()) {
        // The first category is read at once and the rest by the timer. With three queued, this
        // call takes next_ to 1 and two ticks finish; with one, no timer is started.
        loadNext();
    }
    if (!loaded()) {
        loading_ = context().platform.startTimer(0, [this] { loadNext(); });
    }
}

void SearchScreen::loadNext() {
    if (loaded()) return;
    // next_ moves on first, so loaded() is already true while the last category's rows are being
    // added.
    Pending& entry = pending_[next_++];
    RowStore rows = runListQuery(entry.statement);
    if (rows.size() > 0) {
        categories_.push_back(entry.category);
        // Extended before appendRows, because new rows can make the filter call categoryOf, whose
        // at() throws for a row not yet mapped. Categories without rows get no index: counts of 3,
        // 0 and 2 give 0,0,0,1,1.
        categoryOfRow_.insert(categoryOfRow_.end(), static_cast<std::size_t>(rows.size()),
                              static_cast<int>(categories_.size()) - 1);
        // Each category's rows follow the ones before, in their own store.
        records_.appendRows(std::move(rows));
    }
    if (loaded()) {
        search_->setPending(false);
        // Ends the reading (this may be the last tick's own timer).
        loading_.reset();
    }
}

void SearchScreen::finishLoading() {
    while (!loaded()) {
        loadNext();
    }
}

const SearchScreen::Category& SearchScreen::categoryOf(int sourceRow) const {
    return categories_.at(categoryOfRow_.at(static_cast<std::size_t>(sourceRow)));
}

void SearchScreen::openResult(int row) {
    const int source = search_->filter().sourceRow(row);
    // A position without a record ends here, before categoryOf would throw on it.
    const std::optional<Row> record = records_.rowAt(source);
    if (!record) return;
    const Category& category = categoryOf(source);
    ViewData next = category.data;
    next.record = category.kind->choose(*record);
    push(category.kind->editorClass, next);
}

std::vector<SearchLine> SearchScreen::searchLines(int sourceRow) {
    const std::optional<RowRef> row = records_.refAt(sourceRow);
    if (!row) return {};
    return searchLinesOf(
        *row, [this](const QString& stored) { return decryptSecret(stored); },
        [this](qint64 id) { return templateShapes_.shape(id); });
}

} // namespace tavrel
