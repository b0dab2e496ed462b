// The record list: the records of one category. One class serves every
// category; the screen code in the ViewData picks the statement, the lines
// each row shows and the editor that a tap or the add button opens.
#pragma once

#include "screens/list_search.h"
#include "screens/record_kind.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"

namespace tavrel {

class bank_home : public tavrel::Screen {
    Q_OBJECT
    // QML type names begin with a capital.
    QML_NAMED_ELEMENT(RecordListScreen)
    QML_UNCREATABLE("The navigator makes the screens")
    Q_PROPERTY(tavrel::ListSearch* search READ searchObject CONSTANT)

public:
    bank_home(AppContext& context, const QString& screenClass, const DataRecord& data);

    // Opens the category's editor with the row, or for a new record when
    // `row` is null. A category without a record kind (code 2) opens nothing.
    void loadBankEntry(const Row* row);

    // The two lines of a row, worked out from the row's own SCREEN column
    // each time the row is drawn; nothing decrypted is kept.
    QString loadMyLabel(const RowRef& row) const;
    QString loadMessage(const RowRef& row) const;
    // The same for a row as a map.
    QString loadMyLabel(const Row& row) const;
    QString loadMessage(const Row& row) const;

    const RecordKind& kind() const { return kind_; }
    const RowListModel& records() const { return list_; }
    const FooterBanner& banner() const { return banner_; }
    // The search of the list; the list control shows its results.
    ListSearch& search() const { return *search_; }
    ListSearch* searchObject() const { return search_; }

protected:
    void onCreated() override;

private:
    void getAllData();
    // The row of the record the list opens on: the one ViewData.currentKey
    // names, else the first.
    int currentRow() const;
    template <class R> QString line(const R& row, bool first) const;

    const RecordKind& kind_;
    RowListModel list_;
    FooterBanner banner_;
    ListSearch* search_ = nullptr; // a child of the screen
};

} // namespace tavrel
