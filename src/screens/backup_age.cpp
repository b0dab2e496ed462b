#include "screens/backup_age.h"

#include "app/settings.h"
#include "app/translation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace tavrel {

namespace {

constexpr qint64 kDayMillis = 24LL * 60 * 60 * 1000;

} // namespace

QString lastBackupText(const Settings& settings) {
    const qint64 last = settings.lastBackupMillis();
    if (last == 0)
        return QCoreApplication::translate("BackupAge",
                                           "No backup of the vault has been made yet.");
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(last).toLocalTime();
    return QCoreApplication::translate("BackupAge", "Last backup: %1.")
        .arg(shownLocale().toString(at, QStringLiteral("d MMM yyyy, HH:mm")));
}

QString backupReminder(Settings& settings, qint64 nowMillis) {
    const qint64 last = settings.lastBackupMillis();
    qint64 since = last;
    if (since == 0) {
        since = settings.noBackupSinceMillis();
        if (since == 0) {
            // Noted once; a file that cannot be written leaves no reminder.
            settings.setNoBackupSince(nowMillis);
            return {};
        }
    }
    // A clock set back makes no reminder.
    const qint64 days = nowMillis >= since ? (nowMillis - since) / kDayMillis : 0;
    if (days < kBackupDueDays) return {};
    if (last == 0) {
        return QCoreApplication::translate(
            "BackupAge", "The vault has not been backed up yet. Back it up from About.");
    }
    return QCoreApplication::translate(
               "BackupAge", "The vault was last backed up %1 days ago. Back it up from About.")
        .arg(days);
}

} // namespace tavrel
