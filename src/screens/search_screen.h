// The search of every category at once, a screen of its own opened from the
// home screen (its search button, Ctrl+F). It reads the records of every
// category through the record kinds (each built-in kind's list statement,
// and each template category's), and lists those whose two lines match the
// query, grouped by category in the order of the home screen. A result opens
// its editor as the category's record list would. The empty query lists
// nothing.
//
// The categories are read one at a time between events (a category of
// 10,000 records takes some tens of milliseconds), so the screen answers at
// once and the results grow as the categories come in.
#pragma once

#include <optional>

#include "screens/list_search.h"
#include "screens/record_kind.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"
#include "screens/search_lines.h"

#include <memory>
#include <vector>

namespace tavrel {

class SearchScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    Q_PROPERTY(tavrel::ListSearch* search READ searchObject CONSTANT)
    // The controls the view binds (lstResults, lblSearchHint).
    Q_PROPERTY(tavrel::Control* resultList READ resultList CONSTANT)
    Q_PROPERTY(tavrel::Control* hint READ hint CONSTANT)

public:
    SearchScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    // A category as the home screen hands it to its record list.
    struct Category {
        ViewData data; // categoryCode, title, templateId
        const RecordKind* kind = nullptr;
    };

    const std::vector<Category>& categories() const { return categories_; }
    // The category of a row of records().
    const Category& categoryOf(int sourceRow) const;
    const RowListModel& records() const { return records_; }
    ListSearch& search() const { return *search_; }
    ListSearch* searchObject() const { return search_; }
    Control* resultList() const { return resultList_; }
    Control* hint() const { return hint_; }

    // Opens the editor of the result at `row` (a row of the search's
    // results); no result, nothing.
    void openResult(int row);

    // Whether every category has been read.
    bool loaded() const { return next_ >= pending_.size(); }
    // Reads the categories still to come now (tests, benchmarks).
    void finishLoading();

    // The search as the user leaves it for an editor: its query, the result
    // opened (by its row among every category's) and where it stood.
    std::optional<DataRecord> placeToKeep() const override;
    // The controls' texts, and the folded lines the search keeps.
    void forgetShown(bool everywhere) override;

protected:
    void onCreated() override;

private:
    // The categories as the home screen lists them, each to be read as its
    // record list reads it.
    void listCategories();
    // One of the two lines of a result, as its category's list draws it.
    QString line(const RowRef& row, bool first) const;
    // What the search matches of a row (see search_lines.h).
    std::vector<SearchLine> searchLines(int sourceRow);
    // Reads the next category's records and adds them to the results' source.
    void loadNext();

    struct Pending {
        Category category;
        QString statement;
    };

    RowListModel records_;
    std::vector<Pending> pending_;
    std::size_t next_ = 0;
    std::unique_ptr<TimerHandle> loading_;
    std::vector<Category> categories_;
    std::vector<int> categoryOfRow_;
    TemplateShapeCache templateShapes_{
        [this](const QString& sql, const QVariantMap& params) { return runQuery(sql, params); }};
    // Children of the screen.
    Control* resultList_ = nullptr;
    ListSearch* search_ = nullptr;
    Control* hint_ = nullptr;
};

} // namespace tavrel
