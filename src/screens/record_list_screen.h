// The record list: the records of one category. One class serves every
// category; the category code in the ViewData picks the statement, the lines
// each row shows and the editor that a tap or the add button opens.
#pragma once

#include <optional>

#include "screens/list_search.h"
#include "screens/record_kind.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"
#include "screens/search_lines.h"

namespace tavrel {

class RecordListScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    Q_PROPERTY(tavrel::ListSearch* search READ searchObject CONSTANT)
    // The controls the view binds, by role (their names are their
    // objectNames: lstBankList, btnSearch, lblNoEntries, btnAdd, footer).
    Q_PROPERTY(tavrel::Control* recordList READ recordList CONSTANT)
    Q_PROPERTY(tavrel::Control* searchButton READ searchButton CONSTANT)
    Q_PROPERTY(tavrel::Control* emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(tavrel::Control* newRecordButton READ newRecordButton CONSTANT)
    Q_PROPERTY(tavrel::Control* banner READ banner CONSTANT)

public:
    RecordListScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    // Opens the category's editor with the row, or for a new record when
    // `row` is null. A category without a record kind (code 2) opens nothing.
    void openEditor(const Row* row);

    // The two lines of a row, worked out from the row's own SCREEN column
    // each time the row is drawn; nothing decrypted is kept.
    QString firstLine(const RowRef& row) const;
    QString secondLine(const RowRef& row) const;
    // The same for a row as a map.
    QString firstLine(const Row& row) const;
    QString secondLine(const Row& row) const;

    const RecordKind& kind() const { return kind_; }
    const RowListModel& records() const { return list_; }
    const FooterBanner& footerBanner() const { return banner_; }
    // The search of the list; the list control shows its results.
    ListSearch& search() const { return *search_; }
    ListSearch* searchObject() const { return search_; }

    Control* recordList() const { return recordList_; }
    Control* searchButton() const { return searchButton_; }
    Control* emptyNote() const { return emptyNote_; }
    Control* newRecordButton() const { return newRecordButton_; }
    Control* banner() const { return &banner_.control(); }

    // The list as the user leaves it for an editor: the row, the search,
    // where the row stood.
    std::optional<DataRecord> placeToKeep() const override;
    // The controls' texts, and the folded lines the search keeps.
    void forgetShown(bool everywhere) override;

protected:
    void onCreated() override;

private:
    // The category this list shows, as the ViewData it was pushed with
    // names it.
    const ViewData& category() const;
    void loadRecords();
    // The row of the record `key` names (the list opens on the one
    // ViewData.currentKey names, else on the first); -1 for none.
    int rowOfKey(const QVariant& key) const;
    template <class R> QString line(const R& row, bool first) const;
    // What the search matches of a row (see search_lines.h).
    std::vector<SearchLine> searchLines(int sourceRow);

    const RecordKind& kind_;
    RowListModel list_;
    FooterBanner banner_;
    TemplateShapeCache templateShapes_{
        [this](const QString& sql, const QVariantMap& params) { return runQuery(sql, params); }};
    // The controls, children of the screen.
    Control* recordList_ = nullptr;
    ListSearch* search_ = nullptr;
    Control* searchButton_ = nullptr;
    Control* emptyNote_ = nullptr;
    Control* newRecordButton_ = nullptr;
};

} // namespace tavrel
