/*
 * Builds the expiry watch off the user interface thread and serves its entries to list views. A
 * reading gathers its inputs on the calling side into one shared work object, fills in the results
 * in the background, and the completion turns these into an alert, or into a desktop notice and
 * the call of the caller's function. The list model then holds that watch together with pointers
 * to its entries, and works out texts, icons and states role by role. Opening an entry queries its
 * record afresh and pushes the editor with it.
 */
#include "screens/watch_model.h"

#include "app/assets.h"
#include "app/field_cipher.h"
#include "app/guard.h"
#include "app/platform.h"
#include "app/translation.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace tavrel {

namespace {

// What one reading of the watch is given and gives back. The key is a copy
// of its own in locked memory: a lock wipes the context's while the work
// may still be reading.
struct WatchWork {
    QString vault;
    VaultKey key;
    QDate today;
    Settings::WatchLeadDays leads;
    bool notice = false;

    // Results: after a StorageError `failure` is set and `watch` is null; otherwise `watch` is
    // set, and `news` only when there is something to tell.
    std::shared_ptr<Watch> watch;
    std::optional<WatchNotice> news;
    std::optional<StorageError> failure;
};

void readWatchWork(WatchWork& work) {
    try {
        Database db(work.vault);
        const QString key = work.key.text();
        work.watch = std::make_shared<Watch>(
            readWatch(db, work.today, work.leads,
                      [&key](const QString& stored) { return decryptField(stored, key); }));
        if (!work.notice) return;
        // What the last notice named is remembered in the vault; a vault
        // that cannot say or keep it still gets its notice.
        const WatchKeys keys(work.key);
        QSet<QString> seen;
        try {
            // If this fails, `seen` stays empty, so entries named by an earlier notice count as
            // new again.
            seen = readSeenMarks(db);
        } catch (const StorageError& e) {
            reportFailure("reading what the last expiry notice named", e.what());
        }
        const WatchNews news = watchNews(*work.watch, keys, seen);
        // Written only when it changes: most log-ins find what the last one
        // left.
        if (QSet<QString>(news.marks.begin(), news.marks.end()) != seen) {
            // Caught here rather than by the outer handler, which would throw away a watch that
            // was read well.
            try {
                writeSeenMarks(db, news.marks);
            } catch (const StorageError& e) {
                reportFailure("remembering what the expiry notice named", e.what());
            }
        }
        if (!news.entries.empty()) work.news = watchNotice(*work.watch, news.entries);
    } catch (const StorageError& e) {
        work.failure = e;
        work.watch.reset();
    }
}

} // namespace

void readWatchInBackground(Screen& screen, std::function<void(std::shared_ptr<const Watch>)> done) {
    AppContext& context = screen.context();
    auto work = std::make_shared<WatchWork>();
    work->vault = QDir(context.dataDir).filePath(QString::fromLatin1(kDatabaseFileName));
    work->key = context.vaultKey.clone();
    // The local date, taken once: a reading that runs past midnight still judges its entries by
    // one day.
    work->today = QDateTime::fromMSecsSinceEpoch(context.platform.nowMillis()).date();
    work->leads = Settings(context.dataDir).watchLeadDays();
    // Only one reading after a log-in remembers and tells what is new.
    work->notice = context.watchNoticeDue && work->key.isSet();
    // Cleared before the work starts, so a second reading begun meanwhile gives no notice. It
    // stays cleared even if this reading fails or no key is set.
    context.watchNoticeDue = false;
    context.platform.runInBackground(
        &screen,
        [work] {
            readWatchWork(*work);
            // The completion needs no key, so it is wiped here rather than kept until the shared
            // work object goes.
            work->key.wipe();
        },
        [&screen, work, done = std::move(done)] {
            if (work->failure) {
                screen.alert(vaultFailureMessage(*work->failure));
                return;
            }
            if (work->news) {
                screen.context().platform.notifyDesktop(work->news->summary, work->news->body);
            }
            done(std::move(work->watch));
        });
}

void openWatchEntry(Screen& screen, const Watch& watch, const WatchEntry& entry) {
    const RecordKind& kind = Watch::kindOf(entry.what);
    const int code = Watch::codeOf(entry.what);
    // Table and column names cannot be bound in SQL, so they come from the record kind; the
    // entry's key is bound.
    const Rows rows =
        screen.runQuery(QStringLiteral("select %1 as SCREEN,* from %2 WHERE %3=:KEY")
                            .arg(QString::number(code), kind.editor.table, kind.editor.keyColumn),
                        {{QStringLiteral(":KEY"), watch.key(entry)}});
    if (rows.isEmpty()) return;
    ViewData next;
    next.categoryCode = static_cast<qint64>(code);
    // Without a category the editor still opens, with the title and template left at their
    // defaults.
    if (const WatchCategory* category = watch.category(entry.what)) {
        next.title = category->title;
        next.templateId = category->id;
    }
    next.record = kind.choose(rows.first());
    screen.push(kind.editorClass, next);
}

// ---- the model ----

WatchListModel::WatchListModel(std::function<QString(const QString&)> decrypt, QObject* parent)
    : QAbstractListModel(parent), decrypt_(std::move(decrypt)) {}

// The entries are bare pointers, so `watch` must be the one that owns them; holding it keeps them
// valid. Both change inside the reset, so that no view reads rows while the two disagree.
void WatchListModel::setEntries(std::shared_ptr<const Watch> watch,
                                std::vector<const WatchEntry*> entries) {
    beginResetModel();
    watch_ = std::move(watch);
    entries_ = std::move(entries);
    endResetModel();
    emit countChanged();
}

const WatchEntry* WatchListModel::entryAt(int row) const {
    if (row < 0 || row >= count()) return nullptr;
    return entries_[static_cast<std::size_t>(row)];
}

int WatchListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant WatchListModel::data(const QModelIndex& index, int role) const {
    const WatchEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!entry) return {};
    // Having an entry means setEntries has run, so its caller must never pass entries with a null
    // watch.
    const Watch& watch = *watch_;
    const bool dated = entry->date.isValid();
    switch (role) {
    case FirstLine:
    case Qt::DisplayRole: {
        const QString stored = watch.storedFirstLine(*entry);
        return Watch::firstLineEncrypted(entry->what) ? decrypt_(stored) : stored;
    }
    case SecondLine:
        return watch.holder(*entry);
    case Icon: {
        const WatchCategory* category = watch.category(entry->what);
        return category ? assetUrl(category->icon) : QUrl();
    }
    case Kind:
        return watchKindName(entry->what);
    case When: {
        if (dated) return watchWhen(*entry, watch.today());
        const QString stored = watch.storedDateText(*entry);
        // Both arguments go in with one call, so a stored text such as "%1" is shown as it is, not
        // filled in.
        return tr("%1 \u201c%2\u201d is not a date")
            .arg(watchDateCaption(entry->what),
                 Watch::dateTextEncrypted(entry->what) ? decrypt_(stored) : stored);
    }
    case State:
        return !dated                                ? QString()
               : entry->state == WatchState::Expired ? QStringLiteral("expired")
               : entry->state == WatchState::Due     ? QStringLiteral("due")
                                                     : QString();
    case StateName:
        return dated ? watchStateName(entry->state) : QString();
    case Date:
        return dated ? shownLocale().toString(entry->date, QStringLiteral("d MMM yyyy"))
                     : QString();
    case Section:
        // The lookup works only while the context in the header's QT_TRANSLATE_NOOP matches this
        // class's own.
        return dated ? QString() : tr(kUnreadableSection);
    default:
        return {};
    }
}

// Views bind to these names, which can differ from the enum: State is read as "status".
QHash<int, QByteArray> WatchListModel::roleNames() const {
    return {{FirstLine, "firstLine"},
            {SecondLine, "secondLine"},
            {Icon, "icon"},
            {Kind, "kind"},
            {When, "when"},
            {State, "status"},
            {StateName, "statusName"},
            {Date, "date"},
            {Section, "section"}};
}

} // namespace tavrel
