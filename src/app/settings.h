// The settings file of the data directory (settings.ini): the delay after
// which a copied secret leaves the clipboard, the idle delay after which the
// app locks, how long the trash keeps a deleted record and how many earlier
// versions of a record are kept, how long before its date the expiry watch
// calls each kind of date due, the state of the wrong-code throttle, and
// when the vault was last backed up. It holds no secret.
//
// A missing or unreadable file reads as the defaults; a malformed or
// out-of-range value reads as its own default. Qt Core only.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace tavrel {

class Settings {
public:
    static constexpr char kFileName[] = "settings.ini";

    static constexpr int kDefaultClipboardClearSeconds = 30;
    static constexpr int kDefaultIdleLockSeconds = 5 * 60;
    // The longest delay either setting may name; a longer one is malformed.
    static constexpr int kMaxDelaySeconds = 24 * 60 * 60;
    static constexpr int kDefaultTrashKeepDays = 30;
    static constexpr int kMaxTrashKeepDays = 100 * 366;
    static constexpr int kDefaultHistoryKeepVersions = 10;
    static constexpr int kMaxHistoryKeepVersions = 1000;

    // The wrong-code throttle as it stands: failed log-ins in a row, and the
    // end of the current wait in milliseconds since 1970-01-01 UTC (0: none).
    struct Throttle {
        int failures = 0;
        qint64 waitUntilMillis = 0;
        bool operator==(const Throttle&) const = default;
    };

    // How many days before its date the expiry watch calls a date due, by
    // kind (watch/passportDays, ...). Each default is the longest that many
    // calendar months last (9 months for a passport: 275 days), so a date
    // that many months ahead is always due.
    struct WatchLeadDays {
        int passport = 275; // 9 months: many countries ask for six months' validity
        int licence = 92;   // 3 months
        int renewal = 31;   // 1 month before a policy's renewal
        int policy = 31;    // 1 month before a policy's expiry
        int card = 62;      // 2 months
        bool operator==(const WatchLeadDays&) const = default;
    };
    // The longest lead a setting may name, ten years; a longer one is malformed.
    static constexpr int kMaxWatchLeadDays = 3650;

    explicit Settings(const QString& dataDir);

    const QString& path() const { return path_; }
    // The lock file under which the throttle's state is read and written.
    QString throttleLockPath() const;

    // Seconds a copied secret stays on the clipboard; 0 = it stays.
    int clipboardClearSeconds() const;
    // Seconds without input before the app locks; 0 = never.
    int idleLockSeconds() const;
    // Days a deleted record stays in the trash before a log-in removes it;
    // 0 = it stays until it is deleted for ever.
    int trashKeepDays() const;
    // Earlier versions kept per record, the oldest going first; 0 = none.
    int historyKeepVersions() const;

    WatchLeadDays watchLeadDays() const;

    // When the vault was last backed up (backup/last), in milliseconds
    // since 1970-01-01 UTC; 0 when no backup was ever recorded.
    qint64 lastBackupMillis() const;
    // Stores the time of a backup just made. Returns false when the file
    // could not be written.
    bool setLastBackup(qint64 millis);
    // Since when the app has found no backup recorded (backup/noneSince),
    // the start of the wait for a first backup; 0 when not yet noted.
    qint64 noBackupSinceMillis() const;
    bool setNoBackupSince(qint64 millis);

    Throttle throttle() const;
    // Stores the throttle's state. A file that does not exist yet is made
    // readable and writable by the user alone. Returns false when the file
    // could not be written.
    bool setThrottle(const Throttle& state);

private:
    // Writes the values by key, the others kept; false when the file could
    // not be read or written.
    bool write(const std::initializer_list<std::pair<const char*, qint64>>& values);
    qint64 number(const char* key, qint64 fallback, qint64 lowest, qint64 highest) const;

    QString path_;
};

} // namespace tavrel
