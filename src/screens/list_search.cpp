#include "screens/list_search.h"

#include "screens/screen.h"

#include <utility>

namespace tavrel {

ListSearch::ListSearch(Screen& screen, Control& list, QAbstractItemModel& source, Shown shown,
                       SearchFilter::EmptyQuery empty, const Texts& texts)
    : QObject(&screen), screen_(screen), list_(list),
      input_(screen.add(QStringLiteral("txtSearch"), Control::Kind::Input, tr("Search"))),
      noHits_(screen.add(QStringLiteral("lblNoHits"), Control::Kind::Label, tr("Search results"))),
      shown_(shown), filter_(screen.context().platform, empty, this) {
    input_.setPlaceholder(texts.placeholder);
    input_.setVisible(shown_ == Shown::Always);
    input_.onEdited = [this] { queryEdited(); };
    noHits_.setText(texts.noHits);
    noHits_.setVisible(false);
    filter_.setSource(&source);
    list_.setModel(&filter_);
    connect(&filter_, &SearchFilter::resultsReset, this, [this] { resultsChanged(true); });
    connect(&filter_, &SearchFilter::countChanged, this, [this] { resultsChanged(false); });
    connect(&filter_, &SearchFilter::completeChanged, this, [this] { resultsChanged(false); });
}

bool ListSearch::active() const {
    return !input_.text().isEmpty() || (shown_ == Shown::OnRequest && input_.isVisible());
}

void ListSearch::queryEdited() {
    filter_.setQuery(input_.text());
    resultsChanged(false);
}

void ListSearch::resultsChanged(bool reset) {
    const bool none =
        !pending_ && filter_.complete() && filter_.count() == 0 && !filter_.query().isEmpty();
    noHits_.setVisible(none);
    // The first result is the current row, as the first row is on opening;
    // a reset sets it again even when it was 0, so the view follows.
    if (reset) list_.setCurrentIndex(-1);
    if (list_.currentIndex() < 0 || list_.currentIndex() >= filter_.count()) {
        list_.setCurrentIndex(filter_.count() > 0 ? 0 : -1);
    }
    if (wantedSourceRow_ >= 0 && !pending_ && filter_.complete()) {
        const int wanted = std::exchange(wantedSourceRow_, -1);
        for (int i = 0; i < filter_.count(); ++i) {
            if (filter_.sourceRow(i) == wanted) {
                list_.setCurrentIndex(i);
                list_.setPlaceOffset(wantedOffset_);
                break;
            }
        }
    }
    if (active() != wasActive_) {
        wasActive_ = active();
        emit activeChanged();
    }
}

void ListSearch::open(const QString& typed) {
    input_.setVisible(true);
    if (!typed.isEmpty()) input_.edit(input_.text() + typed);
    screen_.setFocus(input_.name());
    resultsChanged(false);
}

bool ListSearch::typeOnList(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (!c.isPrint() || c.isSpace()) return false;
    }
    open(text);
    return true;
}

bool ListSearch::escape() {
    if (!active()) return false;
    input_.edit(QString());
    if (shown_ == Shown::OnRequest) input_.setVisible(false);
    // A search screen keeps its input; a record list takes the focus back.
    if (shown_ == Shown::Always) {
        screen_.setFocus(input_.name());
    } else if (list_.isVisible()) {
        screen_.setFocus(list_.name());
    }
    resultsChanged(false);
    return true;
}

void ListSearch::restore(const QString& text, int sourceRow, double offset) {
    wantedSourceRow_ = sourceRow;
    wantedOffset_ = offset;
    if (!text.isEmpty()) {
        input_.setVisible(true);
        input_.setText(text);
        filter_.setQuery(text);
    }
    resultsChanged(false);
}

void ListSearch::setPending(bool pending) {
    pending_ = pending;
    resultsChanged(false);
}

void ListSearch::focusList() {
    if (list_.isVisible() && filter_.count() > 0) screen_.setFocus(list_.name());
}

} // namespace tavrel
