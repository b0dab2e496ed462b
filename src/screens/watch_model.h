// The expiry watch as the screens show it: read away from the user
// interface (readWatchInBackground), a list model of its entries, and the
// move from an entry to its record's editor. The home screen shows the next
// three due or expired dates ("Coming up"), the watch screen every one.
#pragma once

#include "screens/expiry_watch.h"

#include <QAbstractListModel>

#include <functional>
#include <memory>
#include <vector>

namespace tavrel {

class Screen;

// Reads the watch of the screen's vault on a connection of its own, away
// from the user interface thread, as of the platform's today and with the
// lead times of the settings file, then hands it to `done` on that thread,
// while the screen still exists. After a good log-in (the context's
// watchNoticeDue) the same work also finds what has become due since the
// last notice and remembers it; `done` then tells the desktop. A vault that
// cannot be read is told in an "Alert" box, and `done` does not run.
void readWatchInBackground(Screen& screen, std::function<void(std::shared_ptr<const Watch>)> done);

// Opens the editor of an entry's record, as its category's record list
// would; a record deleted meanwhile opens nothing.
void openWatchEntry(Screen& screen, const Watch& watch, const WatchEntry& entry);

// Rows of watch entries, each drawn when the view asks: the kind's icon,
// the first line of the record's list (decrypted by the screen where the
// kind's list decrypts it), the holder, when the date falls and its state.
// Nothing decrypted is kept.
class WatchListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        FirstLine = Qt::UserRole + 1, // the record's first list line
        SecondLine,                   // the holder
        Icon,                         // the kind's category icon
        Kind,                         // "Passport", ...
        When,                         // "expires in 5 months"; an unreadable date: what it says
        State,                        // "expired", "due" or "" (for colour)
        StateName,                    // "Expired", "Due" or ""
        Date,                         // "31 Dec 2026"; "" for an unreadable date
        Section                       // "" for a date, kUnreadableSection for the others
    };

    static constexpr const char* kUnreadableSection =
        QT_TRANSLATE_NOOP("tavrel::WatchListModel", "Dates Tavrel could not read");

    // `decrypt` is the screen's: a stored text under the vault key.
    explicit WatchListModel(std::function<QString(const QString&)> decrypt,
                            QObject* parent = nullptr);

    // The rows become `entries` of `watch`, in their order.
    void setEntries(std::shared_ptr<const Watch> watch, std::vector<const WatchEntry*> entries);
    int count() const { return static_cast<int>(entries_.size()); }
    const Watch* watch() const { return watch_.get(); }
    // The entry of a row, or nullptr.
    const WatchEntry* entryAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::function<QString(const QString&)> decrypt_;
    std::shared_ptr<const Watch> watch_;
    std::vector<const WatchEntry*> entries_;
};

} // namespace tavrel
