#include "screens/search_filter.h"

#include "screens/editor_description.h"
#include "screens/row_list_model.h"

#include <QElapsedTimer>

namespace tavrel {

SearchFilter::SearchFilter(Platform& platform, EmptyQuery empty, QObject* parent)
    : QAbstractListModel(parent), platform_(platform), empty_(empty) {}

SearchFilter::~SearchFilter() = default; // kept_ wipes what it holds

void SearchFilter::setSource(QAbstractItemModel* source) {
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    kept_.wipe();
    if (source_) {
        // The lists this filters reload as a whole: their rows are others.
        connect(source_, &QAbstractItemModel::modelReset, this, [this] {
            kept_.wipe();
            restart(false);
        });
        // The search of every category gains a category's rows at a time.
        connect(source_, &QAbstractItemModel::rowsInserted, this, [this] { rowsAdded(); });
    }
    restart(false);
}

void SearchFilter::setSections(std::function<QString(int)> sectionOf) {
    sectionOf_ = std::move(sectionOf);
}

void SearchFilter::setLines(Lines lines) {
    lines_ = std::move(lines);
    kept_.wipe();
    restart(false);
}

void SearchFilter::setQuery(const QString& typed) {
    SearchQuery next(typed);
    if (next.words() == query_.words()) return;
    // Only a finished scan of a real query is a complete set to narrow.
    const bool narrowing = complete_ && !query_.isEmpty() && query_.narrowedBy(next);
    query_ = std::move(next);
    words_ = FoldedWords(query_.words());
    restart(narrowing);
}

void SearchFilter::restart(bool narrowing) {
    slices_.reset();
    beginResetModel();
    narrowing_ = narrowing;
    if (narrowing) {
        candidates_ = std::move(matches_);
    } else {
        candidates_.clear();
    }
    matches_.clear();
    next_ = 0;
    total_ = narrowing ? static_cast<int>(candidates_.size()) : (source_ ? source_->rowCount() : 0);
    if (query_.isEmpty()) {
        if (empty_ == EmptyQuery::ShowsAll) {
            // Narrowing never leads to the empty query: these are all rows.
            matches_.resize(static_cast<std::size_t>(total_));
            for (int i = 0; i < total_; ++i) {
                matches_[static_cast<std::size_t>(i)] = i;
            }
        }
        next_ = total_;
    }
    endResetModel();
    setComplete(next_ >= total_);
    emit resultsReset();
    emit countChanged();
    if (!complete_) {
        scan(sliceNanos_);
        if (!complete_) {
            slices_ = platform_.startTimer(0, [this] { scan(sliceNanos_); });
        }
    }
}

void SearchFilter::rowsAdded() {
    // Rows added at the end are scanned after the ones before, for the
    // query as it is; a narrowing scan or the empty query of a list that
    // shows every row starts again.
    if (narrowing_ || (query_.isEmpty() && empty_ == EmptyQuery::ShowsAll)) {
        restart(false);
        return;
    }
    total_ = source_->rowCount();
    if (query_.isEmpty()) {
        next_ = total_;
        return;
    }
    if (next_ >= total_) return;
    setComplete(false);
    if (!slices_) {
        scan(sliceNanos_);
        if (!complete_) {
            slices_ = platform_.startTimer(0, [this] { scan(sliceNanos_); });
        }
    }
}

namespace {

// Folds each line's text in place (the clear text is wiped as it goes).
void foldLines(std::vector<SearchLine>& lines, std::vector<QString>& folded) {
    folded.clear();
    folded.reserve(lines.size());
    for (SearchLine& line : lines) {
        folded.push_back(foldForSearch(line.text));
    }
}

void wipeLines(std::vector<SearchLine>& lines, std::vector<QString>& folded) {
    for (SearchLine& line : lines) {
        wipeText(line.text);
    }
    for (QString& text : folded) {
        wipeText(text);
    }
}

} // namespace

QString SearchFilter::matchedField(int sourceRow) const {
    if (!lines_ || query_.isEmpty()) return {};
    std::vector<SearchLine> lines = lines_(sourceRow);
    std::vector<QString> folded;
    foldLines(lines, folded);
    QString out;
    // The listed lines are on show already: a field is named for a word
    // they do not hold.
    const qsizetype at = query_.lineToName(folded, kListedSearchLines);
    if (at >= 0) {
        const SearchLine& line = lines[static_cast<std::size_t>(at)];
        out = shownText(line.caption) + QStringLiteral(": ") + query_.excerpt(line.text);
    }
    wipeLines(lines, folded);
    return out;
}

void SearchFilter::keepRow(int sourceRow) {
    std::vector<SearchLine> lines;
    if (lines_) {
        lines = lines_(sourceRow);
    } else {
        const QModelIndex at = source_->index(sourceRow, 0);
        lines.resize(2);
        lines[0].text = source_->data(at, RowListModel::FirstLine).toString();
        lines[1].text = source_->data(at, RowListModel::SecondLine).toString();
    }
    std::vector<QString> folded;
    foldLines(lines, folded);
    kept_.append(folded);
    wipeLines(lines, folded);
}

bool SearchFilter::matchesRow(int sourceRow) {
    // A scan that is not narrowing looks at the rows in order, so the kept
    // rows are the ones looked at before and this one is the next.
    while (kept_.size() <= sourceRow) {
        keepRow(kept_.size());
    }
    return kept_.matches(sourceRow, words_);
}

void SearchFilter::forgetKept() {
    slices_.reset();
    kept_.wipe();
}

void SearchFilter::scan(qint64 budgetNanos) {
    if (complete_ || !source_) {
        setComplete(true);
        slices_.reset();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<int> found;
    while (next_ < total_) {
        const int candidate = narrowing_ ? candidates_[static_cast<std::size_t>(next_)] : next_;
        ++next_;
        if (matchesRow(candidate)) found.push_back(candidate);
        // The clock is read every 32 rows; a tiny budget (tests) on every row.
        if (budgetNanos > 0 && (next_ % 32 == 0 || budgetNanos < 1000) &&
            clock.nsecsElapsed() >= budgetNanos) {
            break;
        }
    }
    if (!found.empty()) {
        const int first = count();
        beginInsertRows({}, first, first + static_cast<int>(found.size()) - 1);
        matches_.insert(matches_.end(), found.begin(), found.end());
        endInsertRows();
        emit countChanged();
    }
    if (next_ >= total_) {
        candidates_.clear();
        setComplete(true);
        // The slices stop with the scan (this may be the last slice's own tick).
        slices_.reset();
    }
}

void SearchFilter::finish() {
    scan(0);
}

void SearchFilter::setComplete(bool complete) {
    if (complete_ == complete) return;
    complete_ = complete;
    emit completeChanged();
}

int SearchFilter::sourceRow(int row) const {
    return row >= 0 && row < count() ? matches_[static_cast<std::size_t>(row)] : -1;
}

int SearchFilter::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SearchFilter::data(const QModelIndex& index, int role) const {
    const int row = sourceRow(index.row());
    if (row < 0 || !source_) return {};
    if (role == Section) return sectionOf_ ? sectionOf_(row) : QString();
    if (role == MatchedField) return matchedField(row);
    return source_->data(source_->index(row, 0), role);
}

QHash<int, QByteArray> SearchFilter::roleNames() const {
    QHash<int, QByteArray> names = source_ ? source_->roleNames() : QHash<int, QByteArray>{};
    names.insert(Section, "section");
    names.insert(MatchedField, "matchedField");
    return names;
}

} // namespace tavrel
