// The trash: the deleted records and templates, newest first, each by the
// two lines its own list shows (worked out from its sealed row each time it
// is drawn; nothing opened is kept). Pushed from the home screen.
//
//   Restore          puts the chosen entry back, under its old key when that
//                    key is free, else under a new one, and opens its list on
//                    it (the template list for a template).
//   Delete for ever  asks (No is the default), then the entry, what it holds
//                    and its history go for good.
//   Empty trash      asks, then every entry goes for good.
//
// The view reports its current row (chooseEntry); a tap or Enter on a row
// chooses it and moves on to Restore.
#pragma once

#include "screens/nets/record_nets.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"

#include <memory>

namespace tavrel {

class TrashScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds (lstTrash, lblNoEntries, lblTrashEntry,
    // btnRestore, btnDeleteForever, btnEmptyTrash).
    Q_PROPERTY(tavrel::Control* entryList READ entryList CONSTANT)
    Q_PROPERTY(tavrel::Control* emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(tavrel::Control* entryNote READ entryNote CONSTANT)
    Q_PROPERTY(tavrel::Control* restoreButton READ restoreButton CONSTANT)
    Q_PROPERTY(tavrel::Control* deleteButton READ deleteButton CONSTANT)
    Q_PROPERTY(tavrel::Control* emptyButton READ emptyButton CONSTANT)

public:
    TrashScreen(AppContext& context, const QString& screenClass, const DataRecord& data);
    ~TrashScreen() override;

    // The view's current row of the list; -1 for none.
    Q_INVOKABLE void chooseEntry(int row);
    int chosen() const { return chosen_; }

    void restoreChosen();
    void askDeleteForever();
    void deleteChosen();
    void askEmpty();
    void emptyTrash();

    const RowListModel& entries() const { return list_; }

    Control* entryList() const { return entryList_; }
    Control* emptyNote() const { return emptyNote_; }
    Control* entryNote() const { return entryNote_; }
    Control* restoreButton() const { return restoreButton_; }
    Control* deleteButton() const { return deleteButton_; }
    Control* emptyButton() const { return emptyButton_; }

protected:
    void onCreated() override;

private:
    // Reads the trash again; the list stands on row `at` (or the last).
    void loadEntries(int at);
    nets::TrashEntry entryAt(const RowRef& row) const;
    QString line(const RowRef& row, bool first) const;
    QUrl icon(const RowRef& row) const;
    // The category a deleted record belongs to (its home row), by its kind.
    std::optional<Row> categoryOf(const nets::TrashEntry& entry,
                                  const std::vector<nets::StoredRow>& rows) const;
    void describeChosen();

    RowListModel list_;
    std::unique_ptr<nets::RecordNets> nets_;
    Rows categories_; // the rows of home, read with the trash
    int chosen_ = -1;
    // Children of the screen.
    Control* entryList_ = nullptr;
    Control* emptyNote_ = nullptr;
    Control* entryNote_ = nullptr;
    Control* restoreButton_ = nullptr;
    Control* deleteButton_ = nullptr;
    Control* emptyButton_ = nullptr;
};

} // namespace tavrel
