// The expiry watch: the dates the records already hold, each set against
// today and the lead time of its kind. Five kinds of date are watched:
//
//   kind             table          column   first line   lead (settings.ini)
//   passport         dppass_master  EXPDT    DLNO (enc.)  watch/passportDays
//   driving licence  dppass_master  EXPDT    DLNO (enc.)  watch/licenceDays
//   policy renewal   ins_master     RDATE    COMPANY      watch/renewalDays
//   policy expiry    ins_master     EXPDT    COMPANY      watch/policyDays
//   card expiry      cc_master      CEXPIR   CNAME        watch/cardDays
//                                   (encrypted)
//
// A date is read by the app's one date rule (validation.h), a month and year
// as the month's last day (readExpiryDate). It is due from `lead` days before
// it to its day, and expired after it. A text that is not empty and cannot
// be read is listed apart, so that the user can mend it; an empty one dates
// nothing.
//
// The watch is read in one pass over the dated columns of the three tables,
// only the columns it needs, each card's expiry decrypted and wiped at once;
// the rows stay in compact stores (RowStore) and every other text (a first
// line, a holder) is made only when it is asked for. Plain data, no screen:
// the home screen, the watch screen and tavrel-cli share it.
#pragma once

#include "app/secret_memory.h"
#include "app/settings.h"
#include "screens/record_kind.h"
#include "storage/row_store.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tavrel {

class Database;

enum class WatchedDate { PassportExpiry, LicenceExpiry, PolicyRenewal, PolicyExpiry, CardExpiry };
inline constexpr std::array kWatchedDates{WatchedDate::PassportExpiry, WatchedDate::LicenceExpiry,
                                          WatchedDate::PolicyRenewal, WatchedDate::PolicyExpiry,
                                          WatchedDate::CardExpiry};

enum class WatchState { Later, Due, Expired };

// One watched date of one record.
struct WatchEntry {
    WatchedDate what = WatchedDate::PassportExpiry;
    qsizetype row = 0; // in the store of its table
    QDate date;        // invalid when the text cannot be read
    int days = 0;      // from today to the date; below 0 once it has passed
    WatchState state = WatchState::Later;
};

// The category of the home screen that holds a kind's records.
struct WatchCategory {
    qint64 id = 0; // the home row's rowid, the record list's TMPLID
    QString title;
    QString icon; // the file name of its icon in the asset folder
};

class Watch {
public:
    // An empty watch: nothing dated.
    Watch();
    ~Watch();
    Watch(Watch&&) noexcept;
    Watch& operator=(Watch&&) noexcept;

    const QDate& today() const { return today_; }
    int lead(WatchedDate what) const;
    // Every date that could be read, by date (then by kind and record).
    const std::vector<WatchEntry>& dated() const { return dated_; }
    // The texts that could not be read, by kind and record.
    const std::vector<WatchEntry>& unreadable() const { return unreadable_; }
    // The due and expired dates, by date; at most `limit` of them.
    std::vector<const WatchEntry*> comingUp(std::size_t limit = SIZE_MAX) const;
    // The dates at most `days` days ahead, the past ones included, by date.
    std::vector<const WatchEntry*> within(int days) const;

    // The record kind of an entry (passports, driving licences, ...), its
    // category code and its category on the home screen (none when the
    // vault's home table lacks it).
    static int codeOf(WatchedDate what);
    static const RecordKind& kindOf(WatchedDate what) { return recordKindFor(codeOf(what)); }
    const WatchCategory* category(WatchedDate what) const;

    // The record an entry belongs to: its key (the value of the kind's key
    // column, as read), its holder (OWNER, plain), the first line of its
    // record list as stored (encrypted where that list decrypts it), and the
    // date's text as stored (a card's encrypted).
    QVariant key(const WatchEntry& entry) const;
    QString holder(const WatchEntry& entry) const;
    QString storedFirstLine(const WatchEntry& entry) const;
    static bool firstLineEncrypted(WatchedDate what) { return kindOf(what).first.decrypted; }
    QString storedDateText(const WatchEntry& entry) const;
    static bool dateTextEncrypted(WatchedDate what) { return what == WatchedDate::CardExpiry; }

private:
    friend Watch readWatch(Database&, const QDate&, const Settings::WatchLeadDays&,
                           const std::function<QString(const QString&)>&);
    const RowStore& storeOf(WatchedDate what) const;

    QDate today_;
    Settings::WatchLeadDays leads_;
    std::array<RowStore, 3> stores_; // documents, policies, cards
    std::vector<WatchEntry> dated_;
    std::vector<WatchEntry> unreadable_;
    std::array<std::optional<WatchCategory>, kWatchedDates.size()> categories_;
};

// Reads the watch from the vault on `db` as of `today`: one statement per
// table, only the watched columns and the lines the watch shows. `decrypt`
// turns a stored card expiry into its text (the field cipher under the vault
// key); each decrypted text is wiped once it has been read. Throws
// StorageError.
Watch readWatch(Database& db, const QDate& today, const Settings::WatchLeadDays& leads,
                const std::function<QString(const QString&)>& decrypt);

// ---- words ----

// "Passport", "Driving licence", "Insurance policy", "Credit card".
QString watchKindName(WatchedDate what);
// The caption of the date in its editor: "Expiry date", "Renewal date".
QString watchDateCaption(WatchedDate what);
// When the date falls, from today: "expires in 5 months", "expires today",
// "expired 12 days ago", "renews in 3 weeks", "renewal was yesterday".
QString watchWhen(const WatchEntry& entry, const QDate& today);
// What the date is, in one word beside its colour: "Expired", "Due", or
// nothing for a date further ahead than its lead.
QString watchStateName(WatchState state);
// The kind and the holder, never a number: "Passport (Anna Berg)", or
// "Passport" without a holder.
QString watchKindAndHolder(WatchedDate what, const QString& holder);

// ---- the keys of the notice and the calendar ----

// Names for an entry that tell nothing of the vault but stay the same for
// it: keyed BLAKE2b digests under a key derived from the vault key for the
// watch alone.
class WatchKeys {
public:
    // `key` must be set.
    explicit WatchKeys(const VaultKey& key);

    // The calendar event's UID of a record's date: the same for every export
    // of this vault, so that a calendar that imports it again updates it.
    QString uid(WatchedDate what, const QVariant& recordKey) const;
    // What the notice at unlock remembers of a due or expired date: the
    // record, its date and its state, so that a date announced once is
    // announced again only when it changes or its state does.
    QString mark(const Watch& watch, const WatchEntry& entry) const;

private:
    QString digest(const QByteArray& message) const;
    SecretBuffer key_;
};

// ---- the notice at unlock ----

// The table that remembers what the last notice said (MARK: one row per
// due or expired date then, WatchKeys::mark).
inline constexpr const char* kWatchNoticeTable = "watch_seen";

struct WatchNotice {
    QString summary;
    QString body; // plain text; one line per date
};

// The due and expired dates that the last notice did not name (`seen`, as
// the table holds them), by date; and every mark to remember now.
struct WatchNews {
    std::vector<const WatchEntry*> entries;
    QStringList marks;
};
WatchNews watchNews(const Watch& watch, const WatchKeys& keys, const QSet<QString>& seen);

QSet<QString> readSeenMarks(Database& db);
// Replaces what the table remembers with `marks`, in one transaction.
void writeSeenMarks(Database& db, const QStringList& marks);

// The notice of those dates: kind, holder and when, never a number.
WatchNotice watchNotice(const Watch& watch, const std::vector<const WatchEntry*>& entries);

// ---- the calendar ----

// An iCalendar file (RFC 5545) of every dated record: an all-day event on
// its date with an alarm at its lead time, a stable UID (WatchKeys::uid),
// and texts that hold no secret: the kind, the holder and the first line
// only where the kind keeps it in plain text. `stampUtc` is DTSTAMP.
QByteArray watchCalendar(const Watch& watch, const WatchKeys& keys, const QDateTime& stampUtc);
// Writes it as `path`, readable by the user alone, through a temporary file
// that is synced and renamed into place. Returns the reason of a failure,
// empty when it was written.
QString writeCalendarFile(const QString& path, const QByteArray& calendar);

} // namespace tavrel
