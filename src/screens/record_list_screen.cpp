#include "screens/record_list_screen.h"

namespace tavrel {

namespace {

const ViewData& ownData(const Screen& screen) {
    static const ViewData none;
    const ViewData* data = screen.viewData();
    return data ? *data : none;
}

QVariant valueOf(const Row& row, const QString& column) {
    return row.value(column);
}
QString textOf(const Row& row, const QString& column) {
    return row.value(column).toString();
}
QVariant valueOf(const RowRef& row, const QString& column) {
    return row.value(column);
}
QString textOf(const RowRef& row, const QString& column) {
    return row.text(column);
}

const QString kScreenColumn = QStringLiteral("SCREEN");

} // namespace

bank_home::bank_home(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), kind_(recordKindFor(ownData(*this).categoryCode)),
      list_({[this](const RowRef& row) { return loadMyLabel(row); },
             [this](const RowRef& row) { return loadMessage(row); },
             {}},
            this),
      banner_(*this) {
    setTitle(ownData(*this).title);
    addTitleBar();
    Control& records =
        add(QStringLiteral("lstBankList"), Control::Kind::List, QStringLiteral("Records"));
    search_ = new ListSearch(
        *this, records, list_, ListSearch::Shown::OnRequest, SearchFilter::EmptyQuery::ShowsAll,
        {QStringLiteral("Search this list"), QStringLiteral("No entries match your search.")});
    // The row shown at `row`, as the search has narrowed the list.
    records.onActivated = [this](int index) {
        const std::optional<Row> row = list_.rowAt(search_->filter().sourceRow(index));
        loadBankEntry(row ? &*row : nullptr);
    };
    addButton(QStringLiteral("btnSearch"), QStringLiteral("Search"), [this] { search_->open(); });

    Control& empty = add(QStringLiteral("lblNoEntries"), Control::Kind::Label);
    Control& adder = addButton(QStringLiteral("btnAdd"), QStringLiteral("Add"),
                               [this] { loadBankEntry(nullptr); });
    if (kind_.hasRecords()) {
        empty.setText(QStringLiteral("Nothing here yet. Tap + to add your first entry."));
    } else {
        // Nothing can be added to a category without a record kind, so the
        // button says so rather than doing nothing when pressed.
        empty.setText(QStringLiteral("This category holds no entries."));
        adder.setEnabled(false);
    }
}

void bank_home::onCreated() {
    at(QStringLiteral("lblNoEntries")).setVisible(false);
    openDatabase();
    getAllData();
    banner_.start();
}

void bank_home::getAllData() {
    const QString statement = listStatementFor(kind_, ownData(*this).templateId);
    list_.setRows(statement.isEmpty() ? RowStore{} : runListQuery(statement));

    const bool any = list_.count() > 0;
    Control& records = at(QStringLiteral("lstBankList"));
    records.setVisible(any);
    records.setCurrentIndex(any ? currentRow() : -1);
    at(QStringLiteral("lblNoEntries")).setVisible(!any);
    at(QStringLiteral("btnSearch")).setEnabled(any);
    setFocus(any ? QStringLiteral("lstBankList") : QStringLiteral("btnAdd"));
}

int bank_home::currentRow() const {
    const QVariant& wanted = ownData(*this).currentKey;
    const QString key = kind_.editor.keyColumn;
    if (wanted.isValid() && !key.isEmpty()) {
        for (int i = 0; i < list_.count(); ++i) {
            if (list_.valueAt(i, key).toString() == wanted.toString()) {
                return i;
            }
        }
    }
    return 0;
}

template <class R> QString bank_home::line(const R& row, bool first) const {
    return listLineOf(row, first, [this](const QString& stored) { return decryptSecret(stored); });
}

QString bank_home::loadMyLabel(const RowRef& row) const {
    return line(row, true);
}

QString bank_home::loadMessage(const RowRef& row) const {
    return line(row, false);
}

QString bank_home::loadMyLabel(const Row& row) const {
    return line(row, true);
}

QString bank_home::loadMessage(const Row& row) const {
    return line(row, false);
}

void bank_home::loadBankEntry(const Row* row) {
    if (!kind_.hasRecords()) {
        return;
    }
    const ViewData& own = ownData(*this);
    ViewData next = own.categoryOnly();
    if (row) {
        next.record = kind_.choose(*row);
    }
    push(kind_.editorClass, next);
}

} // namespace tavrel
