// A record list as a search narrows it: the rows of a source list whose
// lines match the query, in the source's order. The lines are a record's
// searchable lines (setLines; see search_lines.h), or without them the
// FirstLine and SecondLine roles of RowListModel. The first scan makes each
// row's lines as the view would make them (decrypted, in memory), folds
// them and wipes the clear copies; the folded lines are kept (FoldedRows)
// while the filter lives, so that a later query only matches. They go,
// overwritten where they lie, when the source reloads, at forgetKept() (the
// screen's texts forgotten: a lock, the end of the run, the screen leaving)
// and with the filter. A result whose match lies beyond the two listed lines
// names the field that matched (MatchedField), from its lines made anew.
//
// A long list is scanned a slice at a time from the event loop, so typing
// never waits for the whole list: the first slice runs at once, the rest
// follow between events, and the results grow as they are found. A query
// that only narrows the one before (typing on at its end) looks only at the
// rows that matched before.
#pragma once

#include "app/platform.h"
#include "app/search_text.h"
#include "screens/folded_rows.h"
#include "screens/search_lines.h"

#include <QAbstractListModel>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace tavrel {

class SearchFilter : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)

public:
    // What the empty query shows: every row (a record list) or none (the
    // search of every category).
    enum class EmptyQuery { ShowsAll, ShowsNone };
    // The name of a row's group (a category), for section headers.
    // The first field beyond the listed lines that holds a word of the
    // query, as "Caption: … text …"; empty when the listed lines hold them.
    enum Role { Section = Qt::UserRole + 64, MatchedField };
    using Lines = std::function<std::vector<SearchLine>(int sourceRow)>;
    // How long a slice of the scan may run, by default.
    static constexpr qint64 kSliceNanos = 8'000'000;

    SearchFilter(Platform& platform, EmptyQuery empty, QObject* parent = nullptr);
    ~SearchFilter() override;

    void setSource(QAbstractItemModel* source);
    void setSections(std::function<QString(int sourceRow)> sectionOf);
    // Where a row's searchable lines come from (set before the first query).
    void setLines(Lines lines);
    // The MatchedField text of a source row for the present query.
    QString matchedField(int sourceRow) const;

    void setQuery(const QString& typed);
    const SearchQuery& query() const { return query_; }

    // The source row of a result; -1 for none.
    int sourceRow(int row) const;
    int count() const { return static_cast<int>(matches_.size()); }
    // Whether every row has been looked at for the present query.
    bool complete() const { return complete_; }
    // Scans what is left now (tests, benchmarks).
    void finish();
    // The length of a slice (tests make it tiny to see the scan in parts).
    void setSliceNanos(qint64 nanos) { sliceNanos_ = nanos; }
    // Overwrites the folded lines kept and stops the scan under way; the
    // next scan makes them again.
    void forgetKept();
    const FoldedRows& kept() const { return kept_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void completeChanged();
    // The results were replaced (a new query, or the source reloaded).
    void resultsReset();

private:
    void restart(bool narrowing);
    void rowsAdded();
    // Looks at candidates until the budget is spent (<= 0: no limit).
    void scan(qint64 budgetNanos);
    bool matchesRow(int sourceRow);
    // Makes, folds and keeps the lines of the next source row.
    void keepRow(int sourceRow);
    void setComplete(bool complete);

    Platform& platform_;
    EmptyQuery empty_;
    QPointer<QAbstractItemModel> source_;
    std::function<QString(int)> sectionOf_;
    Lines lines_;
    FoldedRows kept_;
    SearchQuery query_;
    FoldedWords words_; // the query's, as the kept rows match them
    std::vector<int> matches_;
    // Narrowing: the rows that matched the query before; otherwise every
    // source row is a candidate.
    std::vector<int> candidates_;
    bool narrowing_ = false;
    int next_ = 0;
    int total_ = 0;
    bool complete_ = true;
    qint64 sliceNanos_ = kSliceNanos;
    std::unique_ptr<TimerHandle> slices_;
};

} // namespace tavrel
