#include "bank_home.h"

namespace tavrel {

namespace {

const ViewData& ownData(const Screen& screen) {
    static const ViewData none;
    const ViewData* data = screen.viewData();
    return data ? *data : none;
}

} // namespace

bank_home::bank_home(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), kind_(recordKindFor(ownData(*this).Screen)),
      list_({[this](const Row& row) { return loadMyLabel(row); },
             [this](const Row& row) { return loadMessage(row); },
             {}},
            this),
      banner_(*this) {
    setTitle(ownData(*this).Title);
    addTitleBar();
    Control& records =
        add(QStringLiteral("lstBankList"), Control::Kind::List, QStringLiteral("Records"));
    records.setModel(&list_);
    records.onActivated = [this](int row) { loadBankEntry(list_.rowAt(row)); };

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

void bank_home::my_dbCheck() {
    at(QStringLiteral("lblNoEntries")).setVisible(false);
    Connect_to_database(QStringLiteral("tavrel.db"));
    getAllData();
    banner_.init();
}

void bank_home::getAllData() {
    const QString statement = listStatementFor(kind_, ownData(*this).TMPLID);
    list_.setRows(statement.isEmpty() ? Rows{} : execute_my_query(statement));

    const bool any = list_.count() > 0;
    Control& records = at(QStringLiteral("lstBankList"));
    records.setVisible(any);
    records.setCurrentIndex(any ? currentRow() : -1);
    at(QStringLiteral("lblNoEntries")).setVisible(!any);
    setFocus(any ? QStringLiteral("lstBankList") : QStringLiteral("btnAdd"));
}

int bank_home::currentRow() const {
    const QVariant& wanted = ownData(*this).Current;
    const QString key = kind_.editor.keyColumn;
    if (wanted.isValid() && !key.isEmpty()) {
        for (int i = 0; i < list_.count(); ++i) {
            if (list_.rowAt(i)->value(key).toString() == wanted.toString()) {
                return i;
            }
        }
    }
    return 0;
}

QString bank_home::line(const Row& row, bool first) const {
    // The row's own SCREEN decides, not the category's: a row without one
    // is a template record.
    const RecordKind& kind = recordKindFor(row.value(QStringLiteral("SCREEN")));
    const ListLine& which = first ? kind.first : kind.second;
    if (which.column.isEmpty()) {
        return {};
    }
    const QString stored = row.value(which.column).toString();
    return which.decrypted ? AES_Decriptme(stored, strMyKey()) : stored;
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
    ViewData next;
    next.Screen = own.Screen;
    next.Title = own.Title;
    next.TMPLID = own.TMPLID;
    if (row) {
        next.Lst = *row;
    }
    push(kind_.editorClass, next);
}

} // namespace tavrel
