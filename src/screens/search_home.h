// The search of every category at once, a screen of its own opened from the
// home screen (its search button, Ctrl+F). It reads the records of every
// category through the record kinds (each built-in kind's list statement,
// and each template category's), and lists those whose two lines match the
// query, grouped by category in the order of the home screen. A result opens
// its editor as the category's record list would. The empty query lists
// nothing.
#pragma once

#include "screens/list_search.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"

#include <vector>

namespace tavrel {

class search_home : public Screen {
    Q_OBJECT
    Q_PROPERTY(QObject* search READ searchObject CONSTANT)

public:
    search_home(AppContext& context, const QString& screenClass, const DataRecord& data);

    // A category as the home screen hands it to its record list.
    struct Category {
        ViewData data; // Screen, Title, TMPLID
        QString editorClass;
    };

    const std::vector<Category>& categories() const { return categories_; }
    // The category of a row of records().
    const Category& categoryOf(int sourceRow) const;
    const RowListModel& records() const { return records_; }
    ListSearch& search() const { return *search_; }
    QObject* searchObject() const { return search_; }

    // Opens the editor of the result at `row` (a row of the search's
    // results); no result, nothing.
    void openResult(int row);

protected:
    void my_dbCheck() override;

private:
    void getAllData();

    RowListModel records_;
    std::vector<Category> categories_;
    std::vector<int> categoryOfRow_;
    ListSearch* search_ = nullptr; // a child of the screen
};

} // namespace tavrel
