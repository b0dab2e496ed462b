// The search of a list screen: the input `txtSearch` above the list, the
// filter between the list control and its rows, and the note `lblNoHits`
// in the list's place when nothing matches.
//
// On a record list the input opens on Ctrl+F, on the title bar's search
// button, or when a printable character is typed while the list has the
// focus (the input opens holding it); Esc clears it, closes it and gives the
// focus back to the list. On a screen that is a search (always open), Esc
// clears the input, and goes back only once it is empty. Enter in the input
// opens the current row; Down moves into the list.
#pragma once

#include "screens/control.h"
#include "screens/search_filter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavrel {

class Screen;

class ListSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A list screen makes its search")
    // Whether Esc belongs to the search now (it would clear or close it)
    // rather than to the screen (back).
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // The search input and the note shown when nothing matches (txtSearch,
    // lblNoHits).
    Q_PROPERTY(tavrel::Control* input READ inputControl CONSTANT)
    Q_PROPERTY(tavrel::Control* noHits READ noHitsControl CONSTANT)

public:
    enum class Shown { OnRequest, Always };

    struct Texts {
        QString placeholder; // "Search this list"
        QString noHits;      // shown when a query matches nothing
    };

    // Adds txtSearch and lblNoHits to the screen and puts the filter
    // between `list` and `source`.
    ListSearch(Screen& screen, Control& list, QAbstractItemModel& source, Shown shown,
               SearchFilter::EmptyQuery empty, const Texts& texts);

    SearchFilter& filter() { return filter_; }
    const SearchFilter& filter() const { return filter_; }
    Control& input() const { return input_; }
    Control* inputControl() const { return &input_; }
    Control* noHitsControl() const { return &noHits_; }
    bool active() const;

    // Opens the input with `typed` added to what it holds, the focus in it.
    Q_INVOKABLE void open(const QString& typed = {});
    // A key typed on the list: a printable character opens the search with
    // it. Returns whether the search took it.
    Q_INVOKABLE bool typeOnList(const QString& text);
    // Esc: clears the query; a record list closes the input and takes the
    // focus back, a search screen keeps the focus in its input. Returns
    // false when there was nothing to clear.
    Q_INVOKABLE bool escape();
    // Down in the input: the focus goes to the list.
    Q_INVOKABLE void focusList();
    // While rows are still to come, no query is said to match nothing.
    void setPending(bool pending);
    // A list shown again by back: the search as the user left it (`text`;
    // an input opened for it when it is not empty), and once its results
    // are complete, the result of source row `sourceRow` current, placed
    // `offset` pixels below the top of the view (see Control::placeOffset).
    // Without a result for that row, the first is current.
    void restore(const QString& text, int sourceRow, double offset);

signals:
    void activeChanged();

private:
    void queryEdited();
    void resultsChanged(bool reset);

    Screen& screen_;
    Control& list_;
    Control& input_;
    Control& noHits_;
    Shown shown_;
    SearchFilter filter_;
    bool wasActive_ = false;
    bool pending_ = false;
    // The place restore() waits to put back; none when sourceRow is -1.
    int wantedSourceRow_ = -1;
    double wantedOffset_ = -1;
};

} // namespace tavrel
